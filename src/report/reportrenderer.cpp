/*
 * Paints a report's pages on any QPainter device by turning the template's millimetres into that
 * device's dots. paintPage draws each visible item in template order, then the detail rows that
 * fall on that page, all inside a save/restore so the caller's painter state comes back unchanged.
 * What painting could not do exactly (a replaced font, text cut short, a QR code too small) is
 * added to the report's warnings and does not stop the page. An SVG artwork is split once in a
 * small cache shared by the whole program, and then held once per renderer under its bytes;
 * decoded PNG images are held the same way.
 */
#include "report/reportrenderer.h"

#include "report/artworktext.h"
#include "report/fontresolver.h"
#include "report/qrcode.h"
#include "report/textpainter.h"

#include <QFontMetricsF>
#include <QMutex>
#include <QPaintDevice>
#include <QPainter>
#include <QSvgRenderer>

namespace report {

// Converts millimetres to device dots using the device's logical DPI. At 600 dpi, x = 600 / 25.4 ≈
// 23.6 dots per mm, so a 10 mm box is about 236 dots wide. length averages both axes for sizes
// that have no direction, such as a pen width.
struct ReportRenderer::Scale {
    double x = 1; // device dots per millimetre across
    double y = 1; // and down

    explicit Scale(const QPaintDevice* device)
        : x(device->logicalDpiX() / 25.4), y(device->logicalDpiY() / 25.4) {}
    QRectF rect(const QRectF& mm) const {
        return QRectF(mm.x() * x, mm.y() * y, mm.width() * x, mm.height() * y);
    }
    QPointF point(const QPointF& mm) const { return QPointF(mm.x() * x, mm.y() * y); }
    double length(double mm) const { return mm * (x + y) / 2; }
};

namespace {

// Pairs are applied in list order over the whole text, so a later pair also sees what an earlier
// one put in. With "$"→"¥" followed by "¥"→"Y", a "$" ends as "Y".
QString withGlyphs(QString text, const QVector<GlyphSubstitute>& glyphs) {
    for (const auto& g : glyphs)
        text.replace(g.from, g.to);
    return text;
}

// Flat caps end a line exactly at its end points instead of half a pen width past them, and mitre
// joins keep a rectangle's corners square.
QPen linePen(const QColor& color, double widthPx) {
    // Never thinner than one device dot, or a hairline vanishes on a coarse printer.
    QPen pen(color, std::max(1.0, widthPx));
    pen.setCapStyle(Qt::FlatCap);
    pen.setJoinStyle(Qt::MiterJoin);
    return pen;
}

// How many artworks splitOnce keeps: a program prints from a handful of templates.
constexpr int kKeptArtworks = 8;

// An SVG picture split into shapes and captions once for the whole program: every printed or
// previewed document has a renderer of its own, and would otherwise parse the same artwork again.
SplitArtwork splitOnce(const QByteArray& svg) {
    // The table is static and shared by every renderer, and the mutex is held for both the lookup
    // and the split. When a distinct artwork arrives and the table already holds kKeptArtworks
    // entries, the whole table is emptied rather than one entry dropped. The result is returned by
    // value, so the caller keeps it even after a later clear.
    static QMutex mutex;
    static QHash<QByteArray, SplitArtwork> split;
    QMutexLocker lock(&mutex);
    auto it = split.constFind(svg);
    if (it == split.constEnd()) {
        if (split.size() >= kKeptArtworks)
            split.clear();
        // Stored in its split form under the original bytes, so the same SVG text finds this entry
        // the next time.
        it = split.insert(svg, splitArtworkCaptions(svgWithPaperFaces(svg)));
    }
    return *it;
}

} // namespace

// An SVG picture split once per renderer: its shapes for the SVG renderer, its captions as text.
struct ReportRenderer::Artwork {
    QSvgRenderer shapes;
    QRectF viewBox;
    QVector<ArtworkCaption> captions;
};

ReportRenderer::ReportRenderer(const Report& report) : m_report(&report) {}

ReportRenderer::~ReportRenderer() = default;

// Adds a warning each time a substitute family is used. warn is called through a const Report
// pointer from a const method, so it must itself be a const member of Report.
QString ReportRenderer::family(const QString& requested) const {
    const ResolvedFamily resolved = resolveFamily(requested);
    if (resolved.substituted)
        m_report->warn(QStringLiteral("字体“%1”未安装，已用“%2”代替").arg(requested, resolved.family));
    return resolved.family;
}

void ReportRenderer::paintPage(QPainter& painter, int page) {
    // The scale is taken from the painter's own device, so the same template lands at the same
    // millimetres on a screen preview, at 600 dpi, or in a PDF.
    const Scale scale(painter.device());
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.setRenderHint(QPainter::TextAntialiasing, true);
    painter.setRenderHint(QPainter::SmoothPixmapTransform, true);
    // Items are painted in template order, so a later item lies over an earlier one. The detail
    // rows come after all items and lie over them.
    for (const ReportItem& item : m_report->reportTemplate().items) {
        if (item.visible)
            paintItem(painter, scale, item, page);
    }
    paintDetail(painter, scale, page);
    painter.restore();
}

void ReportRenderer::paintItem(QPainter& painter, const Scale& scale, const ReportItem& item, int page) {
    // Every kind gets the converted box, but a line uses the corners of rectMm directly, because
    // its width or height may be negative.
    const QRectF rect = scale.rect(item.rectMm);
    switch (item.kind) {
    case ItemKind::Text:
    case ItemKind::Memo:
    case ItemKind::Label: {
        QString text = withGlyphs(item.text, item.glyphs);
        if (item.kind == ItemKind::Label) {
            // Only labels take {page} and {pages}, and the numbers shown count from 1. For page
            // index 0 of a 3-page report, the label shows "1" and "3".
            text.replace(QLatin1String("{page}"), QString::number(page + 1));
            text.replace(QLatin1String("{pages}"), QString::number(pageCount()));
        }
        // Empty text paints nothing and never reaches family(), so it also adds no font warning.
        if (text.isEmpty())
            return;
        TextStyle style;
        style.font = item.font;
        style.family = family(item.font.family);
        style.alignment = item.alignment;
        style.color = item.color;
        style.wrap = item.kind == ItemKind::Memo;
        style.shrinkToFit = item.shrinkToFit;
        // paintText returns false when the text could not be fitted into the box; the part that
        // fits is still painted, and the item's name goes into the warning.
        if (!paintText(painter, rect, text, style))
            m_report->warn(QStringLiteral("“%1”的文字太长，放不下的部分未打印").arg(item.name));
        return;
    }
    case ItemKind::Picture:
        paintPicture(painter, rect, item);
        return;
    case ItemKind::Barcode:
        if (!paintQr(painter, encodeQr(item.text, item.barcodeLevel), rect, item.color))
            m_report->warn(QStringLiteral("二维码“%1”的位置太小，无法清晰打印").arg(item.name));
        return;
    case ItemKind::Line:
        // A zero width means no line at all; any other width is raised to at least one device dot
        // by linePen.
        if (item.lineWidthMm > 0) {
            painter.setPen(linePen(item.color, scale.length(item.lineWidthMm)));
            painter.drawLine(scale.point(item.rectMm.topLeft()), scale.point(item.rectMm.bottomRight()));
        }
        return;
    case ItemKind::Rectangle:
        // A zero line width gives a rectangle with no border, and an invalid fill colour gives one
        // with no fill. With both, the rectangle draws nothing.
        painter.setPen(item.lineWidthMm > 0 ? linePen(item.color, scale.length(item.lineWidthMm))
                                            : QPen(Qt::NoPen));
        painter.setBrush(item.fillColor.isValid() ? QBrush(item.fillColor) : QBrush(Qt::NoBrush));
        painter.drawRect(rect);
        // The brush is cleared so that it does not stay set for the items painted after this one.
        painter.setBrush(Qt::NoBrush);
        return;
    }
}

void ReportRenderer::paintPicture(QPainter& painter, const QRectF& rectPx, const ReportItem& item) {
    if (item.pictureFormat == QLatin1String("svg")) {
        // operator[] inserts an empty pointer the first time these bytes are seen; that pointer is
        // filled once, and every later page and every later report reuse it.
        std::shared_ptr<Artwork>& artwork = m_artworks[item.pictureData];
        if (!artwork) {
            SplitArtwork split = splitOnce(item.pictureData);
            artwork = std::make_shared<Artwork>();
            artwork->shapes.load(split.shapes);
            artwork->viewBox = split.viewBox;
            artwork->captions = std::move(split.captions);
        }
        paintArtwork(painter, rectPx, *artwork);
        return;
    }
    // Anything not marked svg is decoded as PNG, once for each distinct set of bytes. A failed
    // decode is kept as a null image and is skipped on every page without a warning.
    auto it = m_images.find(item.pictureData);
    if (it == m_images.end())
        it = m_images.insert(item.pictureData, QImage::fromData(item.pictureData, "PNG"));
    if (!it->isNull())
        painter.drawImage(rectPx, *it);
}

void ReportRenderer::paintArtwork(QPainter& painter, const QRectF& rectPx, Artwork& artwork) {
    artwork.shapes.render(&painter, rectPx);
    if (artwork.captions.isEmpty())
        return;
    // The SVG renderer stretches the viewBox over the rectangle; the captions follow it, set at the
    // height's scale and widened or narrowed by what the width's scale differs from it.
    const double sx = rectPx.width() / artwork.viewBox.width();
    const double sy = rectPx.height() / artwork.viewBox.height();
    // Fonts are sized in points, so the caption's viewBox size is turned into dots (× sy) and then
    // into points. At 96 dpi, a caption of size 10 with sy = 2 becomes 10 × 2 × 72/96 = 15 pt.
    const double pointsPerPixel = 72.0 / painter.device()->logicalDpiY();
    painter.save();
    painter.translate(rectPx.topLeft());
    painter.scale(sx / sy, 1);
    for (const ArtworkCaption& caption : artwork.captions) {
        FontSpec face;
        face.bold = caption.bold;
        face.italic = caption.italic;
        const QFont font =
            makeFont(face, resolveFamily(caption.family).family, caption.size * sy * pointsPerPixel);
        QPointF at = (caption.baseline - artwork.viewBox.topLeft()) * sy;
        // The width is measured before the painter's horizontal stretch, in the same units as
        // `at`. A centred caption moves left by half its advance; any other anchor that is not
        // left moves left by the whole advance.
        if (caption.anchor != Qt::AlignLeft) {
            const double width = QFontMetricsF(font, painter.device()).horizontalAdvance(caption.text);
            at.rx() -= caption.anchor == Qt::AlignHCenter ? width / 2 : width;
        }
        painter.setFont(font);
        painter.setPen(caption.color);
        painter.drawText(at, caption.text);
    }
    painter.restore();
}

void ReportRenderer::paintDetail(QPainter& painter, const Scale& scale, int page) {
    const auto& band = m_report->reportTemplate().detail;
    const auto& rows = m_report->detailRows();
    // No band, or a band whose rowsPerPage is zero or negative, paints no rows.
    const int perPage = band ? band->rowsPerPage() : 0;
    if (!band || perPage <= 0)
        return;
    // Example: with 10 rows per page, page index 2 shows rows 20 to 29, and fewer when the report
    // has under 30 rows. A page past the last row paints none.
    const int first = page * perPage;
    const int last = std::min<int>(rows.size(), first + perPage);
    QVector<TextStyle> styles;
    // Styles are built once per page, so each column's font is resolved, and any substitution
    // warned about, once per page and not once per cell.
    for (const DetailColumn& column : band->columns) {
        TextStyle style;
        style.font = column.font;
        style.family = family(column.font.family);
        style.alignment = column.alignment;
        style.color = band->color;
        styles.append(style);
    }
    const QPen pen = linePen(band->lineColor, scale.length(band->lineWidthMm));
    for (int row = first; row < last; ++row) {
        // Cells are placed in millimetres and converted only when drawn. The n-th row on a page
        // starts at topMm + n × rowHeightMm.
        const double top = band->topMm + (row - first) * band->rowHeightMm;
        for (int c = 0; c < band->columns.size(); ++c) {
            const DetailColumn& column = band->columns.at(c);
            const QRectF cell(column.xMm, top, column.widthMm, band->rowHeightMm);
            if (band->grid) {
                painter.setPen(pen);
                // Each cell draws its own full border, so the border shared by neighbouring cells
                // is drawn twice, at the same place.
                painter.drawRect(scale.rect(cell));
            }
            // Padding narrows the cell only at its left and right; vertical placement is left to
            // the column's alignment.
            const QRectF inner = cell.adjusted(band->paddingMm, 0, -band->paddingMm, 0);
            // The row number in the warning counts from 1 across the whole report, not within the
            // page.
            if (!paintText(painter, scale.rect(inner), rows.at(row).value(column.field), styles.at(c)))
                m_report->warn(QStringLiteral("第%1行“%2”的文字太长，放不下的部分未打印")
                                  .arg(row + 1)
                                  .arg(column.field));
        }
    }
}

} // namespace report
