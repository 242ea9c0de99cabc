/*
 * Tests `splitArtworkCaptions`, which takes text captions out of form artwork SVG and returns the
 * remaining shapes. Each data row gives the artwork, the caption texts expected to come out, and
 * the exact SVG expected to remain. `captionsTakenOut` runs the split on every row and compares
 * both results. `captionKeepsItsPlaceAndLook` checks the position, alignment, font and colour read
 * from one caption.
 */
#include "report/artworktext.h"

#include <QTest>

using namespace report;

// Which captions of form artwork are set as text, and that the SVG left for the shapes keeps
// everything else byte for byte.
class TestArtworkText : public QObject {
    Q_OBJECT

    static QByteArray svg(const QByteArray& body, const QByteArray& root = "viewBox=\"0 0 240 140\"") {
        // Root attributes come from `root`, so rows can give the root a font-size or leave out the
        // viewBox. The newlines around the body are part of every expected output, so comparisons
        // hold byte for byte.
        return "<svg xmlns=\"http://www.w3.org/2000/svg\" " + root + ">\n" + body + "\n</svg>";
    }

private slots:
    void captionsTakenOut_data() {
        QTest::addColumn<QByteArray>("artwork");
        QTest::addColumn<QStringList>("captions"); // the texts taken out
        QTest::addColumn<QByteArray>("shapes");    // what stays for the SVG renderer

        const QByteArray line = "<line x1=\"0\" y1=\"1\" x2=\"9\" y2=\"1\" stroke=\"#8e4a23\"/>";
        const QByteArray caption =
            "<text x=\"13\" y=\"39.6\" font-family=\"AR PL UMing CN\" font-size=\"3.2\" "
            "text-anchor=\"middle\" fill=\"#8e4a23\">名　　称：</text>";
        // The XML comment and the line keep their order; the caption leaves no whitespace or
        // placeholder behind.
        QTest::newRow("plain caption, Chinese before and after")
            << svg("<!-- 底图 -->" + caption + line) << QStringList{QStringLiteral("名　　称：")}
            << svg("<!-- 底图 -->" + line);
        // Leading and trailing newlines and spaces are dropped and the inner double space becomes
        // one, so "\n 数  量 \n" yields "数 量". An empty body still keeps the root's framing
        // newlines.
        QTest::newRow("spaces collapse as SVG shows them")
            << svg("<text x=\"1\" y=\"2\" font-family=\"F\" font-size=\"3\">\n 数  量 \n</text>")
            << QStringList{QStringLiteral("数 量")} << svg("");
        const QByteArray tspan =
            "<text x=\"1\" y=\"2\" font-family=\"F\" font-size=\"3\">a<tspan>b</tspan></text>";
        QTest::newRow("markup inside stays")
            << svg(tspan + caption) << QStringList{QStringLiteral("名　　称：")} << svg(tspan);
        const QByteArray rotated =
            "<text x=\"1\" y=\"2\" font-family=\"F\" font-size=\"3\" transform=\"rotate(90)\">竖</text>";
        QTest::newRow("unknown attribute stays") << svg(rotated) << QStringList() << svg(rotated);
        const QByteArray grouped =
            "<g fill=\"red\"><text x=\"1\" y=\"2\" font-family=\"F\" font-size=\"3\">组</text></g>";
        QTest::newRow("caption inside a group stays") << svg(grouped) << QStringList() << svg(grouped);
        const QByteArray sized = "<text x=\"1\" y=\"2\" font-family=\"F\" font-size=\"3mm\">单位</text>";
        QTest::newRow("size with a unit stays") << svg(sized) << QStringList() << svg(sized);
        QTest::newRow("root that styles its children: all stays")
            << svg(caption, "viewBox=\"0 0 240 140\" font-size=\"5\"") << QStringList()
            << svg(caption, "viewBox=\"0 0 240 140\" font-size=\"5\"");
        QTest::newRow("root without viewBox: all stays")
            << svg(caption, "width=\"240mm\"") << QStringList() << svg(caption, "width=\"240mm\"");
        // Without a closing `</svg>` the output must equal the input unchanged, with no captions
        // taken.
        QTest::newRow("not well-formed: all stays")
            << QByteArray("<svg viewBox=\"0 0 1 1\">" + caption) << QStringList()
            << QByteArray("<svg viewBox=\"0 0 1 1\">" + caption);
    }

    void captionsTakenOut() {
        QFETCH(QByteArray, artwork);
        QFETCH(QStringList, captions);
        QFETCH(QByteArray, shapes);
        const SplitArtwork split = splitArtworkCaptions(artwork);
        QStringList texts;
        // Only the texts are compared here; placement and look are checked in
        // `captionKeepsItsPlaceAndLook`.
        for (const ArtworkCaption& c : split.captions)
            texts.append(c.text);
        QCOMPARE(texts, captions);
        QCOMPARE(split.shapes, shapes);
    }

    void captionKeepsItsPlaceAndLook() {
        const SplitArtwork split =
            splitArtworkCaptions(svg("<text x=\"120\" y=\"12.2\" font-family=\"'AR PL UMing CN'\" "
                                     "font-size=\"7\" font-weight=\"bold\" "
                                     "text-anchor=\"end\" fill=\"#8e4a23\">增值税普通发票</text>",
                                     "viewBox=\"10 5 240 140\" width=\"240mm\""));
        // A viewBox origin of (10, 5) is reported as given, not moved to zero.
        QCOMPARE(split.viewBox, QRectF(10, 5, 240, 140));
        QCOMPARE(split.captions.size(), 1);
        const ArtworkCaption& c = split.captions.first();
        // The baseline is read straight from x and y in viewBox units. text-anchor "end" gives
        // `Qt::AlignRight`, and the quotes around the family name are removed.
        QCOMPARE(c.baseline, QPointF(120, 12.2));
        QCOMPARE(c.anchor, Qt::AlignRight);
        QCOMPARE(c.family, QStringLiteral("AR PL UMing CN"));
        QCOMPARE(c.size, 7.0);
        QVERIFY(c.bold);
        QVERIFY(!c.italic);
        QCOMPARE(c.color, QColor(0x8e, 0x4a, 0x23));
    }
};

QTEST_GUILESS_MAIN(TestArtworkText)
#include "test_artworktext.moc"
