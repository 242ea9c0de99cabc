// Text on the default templates as the PDF carries it: long names shrink, then wrap, then are cut,
// and never reach past their box into the next column; what is printed reads back character for
// character; letter-spaced cipher lines sit in the middle of their box.
#include "../support/pdftools.h"
#include "report/report.h"
#include "report/reportoutput.h"
#include "resources/seedresources.h"

#include <QTemporaryDir>
#include <QtTest>

using namespace report;

namespace {

// A goods name of `length` characters with the catalogue's *类别* prefix, and characters that
// faces sharing glyphs with radicals used to print as look-alikes.
QString goodsName(int length) {
    const QString stem = QStringLiteral("*办公用品*青工牌月日人行用八页示长门马鱼龙黄齐车贝见角风食骨鸟齿");
    QString name;
    while (name.size() < length)
        name += stem;
    return name.left(length);
}

// The words of page 1 of `report` written as a PDF, and the warnings painting gave.
struct Printed {
    QVector<pdftools::Word> words;
    QStringList warnings;
};

Printed print(Report& report, const QTemporaryDir& dir) {
    Printed printed;
    report.setWarningHandler([&](const QString& w) { printed.warnings.append(w); });
    const QString pdf = dir.filePath(QStringLiteral("page.pdf"));
    if (const Status written = writePdf(report, pdf, {}); !written)
        qFatal("%s", qPrintable(written.error()));
    printed.words = pdftools::words(pdf, 1);
    return printed;
}

// The text of the words whose middle lies in `boxMm`, line by line, left to right.
QString textIn(const QVector<pdftools::Word>& words, const QRectF& boxMm) {
    QVector<pdftools::Word> inside;
    for (const pdftools::Word& w : words) {
        if (boxMm.contains(w.boxMm.center()))
            inside.append(w);
    }
    std::sort(inside.begin(), inside.end(), [](const pdftools::Word& a, const pdftools::Word& b) {
        return std::abs(a.boxMm.top() - b.boxMm.top()) > 0.1 ? a.boxMm.top() < b.boxMm.top()
                                                             : a.boxMm.left() < b.boxMm.left();
    });
    QString text;
    for (const pdftools::Word& w : inside)
        text += w.text;
    return text;
}

bool within(const QRectF& inner, const QRectF& outer) {
    constexpr double tolerance = 0.05; // mm
    return outer.adjusted(-tolerance, -tolerance, tolerance, tolerance).contains(inner);
}

QString describe(const QRectF& r) {
    return QStringLiteral("(%1, %2)–(%3, %4) mm").arg(r.left()).arg(r.top()).arg(r.right()).arg(r.bottom());
}

} // namespace

class TestTextFit : public QObject {
    Q_OBJECT

    static void lengths() {
        QTest::addColumn<int>("length");
        QTest::addColumn<bool>("cut");
        QTest::newRow("20") << 20 << false;
        QTest::newRow("40") << 40 << false;
        QTest::newRow("60") << 60 << true;
        QTest::newRow("120") << 120 << true;
    }

    // Every word printed lies inside the box of the item it belongs to, the name's box holds the
    // name (or, when cut, its beginning) and a cut is reported by the item's name.
    static void checkName(const Printed& printed, const QString& name, const QRectF& nameBox,
                          const QVector<QRectF>& otherBoxes, const QString& itemName, bool cut) {
        for (const pdftools::Word& w : printed.words) {
            bool inABox = within(w.boxMm, nameBox);
            for (const QRectF& box : otherBoxes)
                inABox = inABox || within(w.boxMm, box);
            QVERIFY2(inABox, qPrintable(w.text + QStringLiteral(" at ") + describe(w.boxMm) +
                                        QStringLiteral(", name box ") + describe(nameBox)));
        }
        const QString shown = textIn(printed.words, nameBox);
        const QString warning = QStringLiteral("“%1”的文字太长，放不下的部分未打印").arg(itemName);
        if (cut) {
            QVERIFY2(shown.size() >= 40 && name.startsWith(shown), qPrintable(shown));
            QVERIFY2(printed.warnings.contains(warning),
                     qPrintable(printed.warnings.join(QLatin1Char('\n'))));
        } else {
            QCOMPARE(shown, name);
            QVERIFY2(printed.warnings.isEmpty(), qPrintable(printed.warnings.join(QLatin1Char('\n'))));
        }
    }

private slots:
    void initTestCase() {
        if (!pdftools::has(QStringLiteral("pdftotext")))
            QSKIP("pdftotext is not installed");
    }

    // 商品名称1 on both versions, with 规格型号 and 单位 beside it.
    void invoiceGoodsName_data() {
        QTest::addColumn<QString>("file");
        QTest::addColumn<int>("length");
        QTest::addColumn<bool>("cut");
        for (const QString& file : {QStringLiteral("84.grf"), QStringLiteral("108t.grf")}) {
            for (int length : {20, 40, 60, 120})
                QTest::addRow("%s %d", qPrintable(file), length) << file << length << (length >= 120);
        }
    }

    void invoiceGoodsName() {
        QFETCH(QString, file);
        QFETCH(int, length);
        QFETCH(bool, cut);
        Report report;
        QVERIFY(report.load(seedTemplateFolder() + QLatin1Char('/') + file).ok());
        // Nothing but the goods line is printed: the template's own captions and the form artwork,
        // whose captions are text too, are left out.
        for (const ReportItem& item : report.reportTemplate().items) {
            if (item.kind == ItemKind::Picture)
                report.setVisible(item.name, false);
            else if (!item.text.isEmpty() && item.kind != ItemKind::Barcode)
                report.setText(item.name, QString());
        }
        const QString name = goodsName(length);
        report.setText(QStringLiteral("商品名称1"), name);
        report.setText(QStringLiteral("规格型号1"), QStringLiteral("A4-70g"));
        report.setText(QStringLiteral("单位1"), QStringLiteral("包"));
        QTemporaryDir dir;
        const Printed printed = print(report, dir);
        const auto box = [&](const QString& item) { return report.findItem(item)->rectMm; };
        checkName(printed, name, box(QStringLiteral("商品名称1")),
                  {box(QStringLiteral("规格型号1")), box(QStringLiteral("单位1"))},
                  QStringLiteral("商品名称1"), cut);
        QCOMPARE(textIn(printed.words, box(QStringLiteral("规格型号1"))), QStringLiteral("A4-70g"));
        QCOMPARE(textIn(printed.words, box(QStringLiteral("单位1"))), QStringLiteral("包"));
    }

    // The sales list's 商品名称 column, on the row between two others.
    void listGoodsName_data() { lengths(); }

    void listGoodsName() {
        QFETCH(int, length);
        QFETCH(bool, cut);
        Report report;
        QVERIFY(report.load(seedTemplateFolder() + QStringLiteral("/B_GuangZhou.grf")).ok());
        const QString name = goodsName(length);
        QVector<DetailRow> rows;
        for (int i = 1; i <= 3; ++i)
            rows.append({{QStringLiteral("序号"), QString::number(i)},
                         {QStringLiteral("商品名称"), i == 2 ? name : QStringLiteral("纸")},
                         {QStringLiteral("规格型号"), QStringLiteral("A4-70g")}});
        report.setDetailRows(rows);
        QTemporaryDir dir;
        Printed printed = print(report, dir);
        // Only the detail rows: the header items are checked by the list job's own tests.
        const DetailBand& band = *report.reportTemplate().detail;
        const QRectF rowsArea(0, band.topMm, 210, 3 * band.rowHeightMm);
        printed.words.erase(
            std::remove_if(printed.words.begin(), printed.words.end(),
                           [&](const pdftools::Word& w) { return !rowsArea.contains(w.boxMm.center()); }),
            printed.words.end());
        QVector<QRectF> cells;
        QRectF nameCell;
        for (int row = 0; row < 3; ++row) {
            for (const DetailColumn& column : band.columns) {
                const QRectF cell(column.xMm + band.paddingMm, band.topMm + row * band.rowHeightMm,
                                  column.widthMm - 2 * band.paddingMm, band.rowHeightMm);
                if (row == 1 && column.field == QStringLiteral("商品名称"))
                    nameCell = cell;
                else
                    cells.append(cell);
            }
        }
        if (cut) {
            const QString warning = QStringLiteral("第2行“商品名称”的文字太长，放不下的部分未打印");
            QVERIFY2(printed.warnings.contains(warning),
                     qPrintable(printed.warnings.join(QLatin1Char('\n'))));
            printed.warnings = {QStringLiteral("“商品名称”的文字太长，放不下的部分未打印")};
        }
        checkName(printed, name, nameCell, cells, QStringLiteral("商品名称"), cut);
    }

    // The cipher lines are letter-spaced to fill their box; the space after the last symbol is
    // not part of the line, so the symbols themselves sit in the middle.
    void cipherLinesAreCentred_data() {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QString>("line");
        QTest::newRow("84") << "84.grf"
                            << "0123456789/*-+<>01234";
        QTest::newRow("108") << "108.grf"
                             << "0123456789/*-+<>0123456789/";
    }

    void cipherLinesAreCentred() {
        QFETCH(QString, file);
        QFETCH(QString, line);
        Report report;
        QVERIFY(report.load(seedTemplateFolder() + QLatin1Char('/') + file).ok());
        for (int i = 1; i <= 4; ++i)
            report.setText(QStringLiteral("密码区%1").arg(i), line);
        QTemporaryDir dir;
        const Printed printed = print(report, dir);
        for (int i = 1; i <= 4; ++i) {
            const QRectF box = report.findItem(QStringLiteral("密码区%1").arg(i))->rectMm;
            QRectF ink;
            QString text;
            for (const pdftools::Word& w : printed.words) {
                if (box.contains(w.boxMm.center())) {
                    ink = ink.isNull() ? w.boxMm : ink.united(w.boxMm);
                    text += w.text;
                }
            }
            QCOMPARE(text, line);
            QVERIFY2(
                std::abs(ink.center().x() - box.center().x()) < 0.02,
                qPrintable(QStringLiteral("line %1: %2 in %3").arg(i).arg(describe(ink), describe(box))));
        }
    }
};

QTEST_MAIN(TestTextFit)
#include "test_textfit.moc"
