/*
 * Builds the printer calibration page as a report template. It holds millimetre rulers along all
 * four edges, three crosshairs at fixed positions labelled with their coordinates, the printer's
 * name with the calibration now applied, and instructions for measuring. Every item is placed in
 * millimetres on kCalibrationPageMm, and each item's name is built from its role and its position.
 * The crosshair positions and their label text come from calibrationCrosshairs and crosshairLabel,
 * which the page also uses.
 */
#include "printing/calibrationpage.h"

namespace printing {
namespace {

const QString kFace = QStringLiteral("WenQuanYi Micro Hei");
constexpr double kLineMm = 0.15;
constexpr double kArmMm = 6;        // a crosshair's half length
constexpr double kLabelGapMm = 1.5; // between a crosshair's arm and its label
// The width and height of a crosshair's label box.
constexpr double kLabelSizeMm[] = {20, 5};

report::ReportItem line(const QString& name, QPointF from, QPointF to) {
    report::ReportItem item;
    item.name = name;
    item.kind = report::ItemKind::Line;
    // The two points become opposite corners of the item's rectangle, which is how a line item
    // carries its ends.
    item.rectMm = QRectF(from, to);
    item.lineWidthMm = kLineMm;
    return item;
}

report::ReportItem label(const QString& name, const QRectF& rectMm, const QString& text, double points,
                         Qt::Alignment alignment, bool bold = false) {
    report::ReportItem item;
    item.name = name;
    item.kind = report::ItemKind::Label;
    item.rectMm = rectMm;
    item.text = text;
    item.font.family = kFace;
    item.font.pointSize = points;
    item.font.bold = bold;
    item.alignment = alignment;
    item.shrinkToFit = true;
    return item;
}

double tickLength(int mm) {
    // Every tenth millimetre gets 5 mm, every fifth 3.5 mm, and the rest 2 mm: 30 gives 5, 25
    // gives 3.5, 27 gives 2.
    return mm % 10 == 0 ? 5 : mm % 5 == 0 ? 3.5 : 2;
}

// Ticks every millimetre from each edge inwards, numbered every ten; near the corners the side rulers
// give way to the top and bottom ones.
void addRulers(QVector<report::ReportItem>& items) {
    const double w = kCalibrationPageMm.width();
    const double h = kCalibrationPageMm.height();
    const Qt::Alignment centred = Qt::AlignCenter;
    // Ticks run from 0 to the whole width inclusive; int(w) drops a fractional millimetre.
    for (int x = 0; x <= int(w); ++x) {
        const double len = tickLength(x);
        items << line(QStringLiteral("上刻度%1").arg(x), {double(x), 0}, {double(x), len});
        items << line(QStringLiteral("下刻度%1").arg(x), {double(x), h}, {double(x), h - len});
        // The numbers skip 0 and the far edge. Each is an 8 mm box centred on its tick, starting
        // just past the 5 mm tick at 5.3 mm from the edge.
        if (x % 10 == 0 && x > 0 && x < int(w)) {
            items << label(QStringLiteral("上刻度值%1").arg(x), QRectF(x - 4, 5.3, 8, 3), QString::number(x),
                           6, centred);
            items << label(QStringLiteral("下刻度值%1").arg(x), QRectF(x - 4, h - 8.3, 8, 3),
                           QString::number(x), 6, centred);
        }
    }
    // The side rulers leave the corners to the top and bottom ones, whose ticks would cross theirs.
    for (int y = 6; y <= int(h) - 6; ++y) {
        const double len = tickLength(y);
        items << line(QStringLiteral("左刻度%1").arg(y), {0, double(y)}, {len, double(y)});
        items << line(QStringLiteral("右刻度%1").arg(y), {w, double(y)}, {w - len, double(y)});
        // Side numbers run only from 20 mm to 20 mm before the bottom, clear of the corners.
        if (y % 10 == 0 && y >= 20 && y <= int(h) - 20) {
            // The left numbers start at 5.5 mm, just inside the longest tick, and the right ones
            // end 5.5 mm from the right edge.
            items << label(QStringLiteral("左刻度值%1").arg(y), QRectF(5.5, y - 1.5, 8, 3),
                           QString::number(y), 6, Qt::AlignLeft | Qt::AlignVCenter);
            items << label(QStringLiteral("右刻度值%1").arg(y), QRectF(w - 13.5, y - 1.5, 8, 3),
                           QString::number(y), 6, Qt::AlignRight | Qt::AlignVCenter);
        }
    }
}

// Each crosshair's label sits beside its right arm, or its left arm when the right edge is near.
void addCrosshairs(QVector<report::ReportItem>& items) {
    for (const QPointF& c : calibrationCrosshairs()) {
        const QString text = crosshairLabel(c);
        items << line(QStringLiteral("十字横线") + text, {c.x() - kArmMm, c.y()}, {c.x() + kArmMm, c.y()});
        items << line(QStringLiteral("十字竖线") + text, {c.x(), c.y() - kArmMm}, {c.x(), c.y() + kArmMm});
        // The right-hand label would end at x + 27.5 mm; for the crosshair at x 220 that is 247.5
        // mm, and the label moves left when this passes 15 mm short of the page's right edge.
        const bool onTheLeft =
            c.x() + kArmMm + kLabelGapMm + kLabelSizeMm[0] > kCalibrationPageMm.width() - 15;
        const double left =
            onTheLeft ? c.x() - kArmMm - kLabelGapMm - kLabelSizeMm[0] : c.x() + kArmMm + kLabelGapMm;
        items << label(QStringLiteral("十字坐标") + text,
                       QRectF(left, c.y() - kLabelSizeMm[1] / 2, kLabelSizeMm[0], kLabelSizeMm[1]), text, 9,
                       (onTheLeft ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter);
    }
}

QString signedMm(double mm) {
    // Positive offsets get a "+", negative ones keep their own "-", and zero shows as "0.0": 0.5
    // gives "+0.5 毫米".
    return (mm > 0 ? QStringLiteral("+") : QString()) + QString::number(mm, 'f', 1) + QStringLiteral(" 毫米");
}

QString percent(double factor) {
    // A factor of 1.0 shows as "100.0%".
    return QString::number(factor * 100, 'f', 1) + QStringLiteral("%");
}

} // namespace

const QVector<QPointF>& calibrationCrosshairs() {
    // The first and last centres are 200 mm apart across and 100 mm apart down, the distances the
    // instructions tell the operator to measure.
    static const QVector<QPointF> centres = {{20, 20}, {120, 70}, {220, 120}};
    return centres;
}

QString crosshairLabel(const QPointF& centreMm) {
    // The shortest form of each coordinate is used, so (20, 20) gives "20/20".
    return QStringLiteral("%1/%2").arg(centreMm.x()).arg(centreMm.y());
}

report::Report calibrationPage(const QString& printer, const report::PageTransform& applied) {
    report::ReportTemplate tpl;
    tpl.title = QStringLiteral("打印机校准页");
    tpl.pageSizeMm = kCalibrationPageMm;
    addRulers(tpl.items);
    addCrosshairs(tpl.items);

    const Qt::Alignment left = Qt::AlignLeft | Qt::AlignVCenter;
    tpl.items << label(QStringLiteral("标题"), QRectF(60, 11, 120, 8), QStringLiteral("打印机校准页"), 14,
                       Qt::AlignCenter, true);
    tpl.items << label(QStringLiteral("说明坐标"), QRectF(60, 20, 120, 5),
                       QStringLiteral("十字线旁所标为其中心的坐标：左边距/上边距，单位毫米"), 8,
                       Qt::AlignCenter);
    tpl.items << label(QStringLiteral("打印机"), QRectF(30, 84, 170, 5),
                       QStringLiteral("打印机：") +
                           (printer.isEmpty() ? QStringLiteral("未指定（PDF 输出）") : printer),
                       9, left);
    tpl.items << label(QStringLiteral("校准值"), QRectF(30, 90, 170, 5),
                       QStringLiteral("左右偏移：%1　上下偏移：%2　横向缩放：%3　纵向缩放：%4")
                           .arg(signedMm(applied.offsetXMm), signedMm(applied.offsetYMm),
                                percent(applied.scaleX), percent(applied.scaleY)),
                       9, left);
    report::ReportItem howTo = label(
        QStringLiteral("量法"), QRectF(30, 97, 160, 14),
        QStringLiteral("用直尺量出各十字线中心到纸边的距离：比所标坐标偏右或偏下多少，就在左右偏移或上下偏移"
                       "中减去多少。左右两个十字线应相距200毫米、上下应相距100毫米：缩放 = 当前缩放 × "
                       "应有距离 ÷ 实测距离。"),
        8, Qt::AlignLeft | Qt::AlignTop);
    // It is built with the label settings and then made a Memo item for the long text of several
    // sentences.
    howTo.kind = report::ItemKind::Memo;
    tpl.items << howTo;
    return report::Report(std::move(tpl));
}

} // namespace printing
