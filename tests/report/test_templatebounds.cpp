// What a template may ask for is bounded when it is read: files that are not regular files,
// oversized files, unsupported format versions, too many items, too long texts, glyph substitutions
// that multiply a text, SVG pictures that expand without end or reach outside the template, and
// pictures of too many pixels are refused with a message naming the file and the limit.
#include "report/picturecheck.h"
#include "report/templatecodec.h"
#include "report/templatefile.h"

#include <QBuffer>
#include <QFile>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QtEndian>
#include <QtTest>

#include <sys/stat.h>

using namespace report;

namespace {

// Feeds hand-built template JSON, SVG and PNG data through templateFromJson, readTemplateFile and
// checkRasterPicture. Each test checks whether an input is accepted, or refused with a given
// message. Helpers build a one-page template around given items, an SVG wrapper of fixed 10 × 10
// size, nested <use> expansions of chosen depth and width, and one-bit PNGs with many pixels but
// few bytes. In the data-driven rows, an empty expected problem means acceptance; otherwise the
// error must contain the given fragment. Limits come from the library's own constants and are
// tested at the bound and one step past it.
QJsonObject textItem(const QString& name, const QString& text = QString()) {
    return {{"name", name}, {"type", "text"}, {"x", 1},       {"y", 1},
            {"width", 20},  {"height", 5},    {"text", text}, {"font", QJsonObject{{"size", 9}}}};
}

QJsonObject svgItem(const QString& svg) {
    return {{"name", "图"}, {"type", "picture"}, {"x", 0},    {"y", 0},
            {"width", 50},  {"height", 50},      {"svg", svg}};
}

// version is a QJsonValue so that rows can pass out-of-range numbers, fractions or a string.
QByteArray templateJson(const QJsonArray& items, const QJsonValue& version = 1) {
    const QJsonObject root{{"format", "hemlun-report"},
                           {"formatVersion", version},
                           {"page", QJsonObject{{"width", 240}, {"height", 140}}},
                           {"items", items}};
    return QJsonDocument(root).toJson();
}

// An empty result means the template parsed; otherwise it is the error text from the Result.
QString problemOf(const QByteArray& json) {
    const Result<ReportTemplate> tpl = templateFromJson(json);
    return tpl ? QString() : tpl.error();
}

// An SVG whose <use> elements repeat the level below `fanOut` times, `levels` deep.
QString useBomb(int levels, int fanOut) {
    QString svg = QStringLiteral("<svg xmlns=\"http://www.w3.org/2000/svg\" "
                                 "xmlns:xlink=\"http://www.w3.org/1999/xlink\"><defs>"
                                 "<rect id=\"l0\" width=\"1\" height=\"1\"/>");
    for (int l = 1; l <= levels; ++l) {
        svg += QStringLiteral("<g id=\"l%1\">").arg(l);
        for (int i = 0; i < fanOut; ++i)
            svg += QStringLiteral("<use xlink:href=\"#l%1\"/>").arg(l - 1);
        svg += QStringLiteral("</g>");
    }
    // The final <use> draws the top level, so the expanded tree holds fanOut^levels rectangles:
    // 10^8 for (8, 10) and 1000 for (3, 10).
    return svg + QStringLiteral("</defs><use xlink:href=\"#l%1\"/></svg>").arg(levels);
}

QString svgWith(const QString& body) {
    // The fixed 10 × 10 size is what font sizes are compared against.
    return QStringLiteral(
               "<svg xmlns=\"http://www.w3.org/2000/svg\" xmlns:xlink=\"http://www.w3.org/1999/xlink\" "
               "width=\"10\" height=\"10\">") +
           body + QStringLiteral("</svg>");
}

QByteArray pngOf(int width, int height) {
    // A one-bit image filled with one value compresses to very few bytes, so pixel limits can be
    // tested without large files.
    QImage image(width, height, QImage::Format_Mono);
    image.fill(0);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

} // namespace

class TestTemplateBounds : public QObject {
    Q_OBJECT

private slots:
    // Only an exact small whole number is a format version.
    void formatVersion_data() {
        QTest::addColumn<QJsonValue>("version");
        QTest::addColumn<QString>("problem"); // empty: accepted
        QTest::newRow("1") << QJsonValue(1) << "";
        QTest::newRow("1e300") << QJsonValue(1e300) << "不支持的模板格式版本";
        // 2^32 + 1 would read as 1 if cut to 32 bits, so it must be refused rather than wrapped.
        // 1e300 likewise must not be clamped into range.
        QTest::newRow("2^32 + 1") << QJsonValue(4294967297.0) << "不支持的模板格式版本";
        QTest::newRow("fraction") << QJsonValue(1.5) << "不支持的模板格式版本";
        QTest::newRow("zero") << QJsonValue(0) << "不支持的模板格式版本";
        QTest::newRow("text") << QJsonValue(QStringLiteral("1")) << "不支持的模板格式版本";
        QTest::newRow("2") << QJsonValue(2) << "";
        QTest::newRow("3") << QJsonValue(3) << "";
        // Versions 1 to 3 are read; 4 gets a message naming 3 as the newest supported.
        QTest::newRow("newer") << QJsonValue(4) << "比本程序支持的版本 3 新";
    }
    void formatVersion() {
        QFETCH(QJsonValue, version);
        QFETCH(QString, problem);
        const QString found = problemOf(templateJson({textItem("a")}, version));
        // An empty expectation requires success; otherwise the message need only contain the
        // fragment.
        QVERIFY2(problem.isEmpty() ? found.isEmpty() : found.contains(problem), qPrintable(found));
    }

    void boundsOnItemsAndTexts_data() {
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<QString>("problem"); // empty: accepted; else a part of the message

        QJsonArray many;
        // Exactly kMaxItems items pass; one more is refused, with the limit in the message.
        for (int i = 0; i < kMaxItems; ++i)
            many.append(textItem(QStringLiteral("项%1").arg(i)));
        QTest::newRow("items at the limit") << templateJson(many) << "";
        many.append(textItem(QStringLiteral("多一项")));
        QTest::newRow("one item too many")
            << templateJson(many) << QStringLiteral("项目过多（上限 %1 项）").arg(kMaxItems);

        QTest::newRow("text at the limit")
            << templateJson({textItem("a", QString(kMaxTextLength, 'x'))}) << "";
        QTest::newRow("text too long") << templateJson({textItem("a", QString(kMaxTextLength + 1, 'x'))})
                                       << QStringLiteral("上限 %1 个字符").arg(kMaxTextLength);

        QJsonArray texts;
        // Items of maximum length are added until their total reaches kMaxTemplateText; one extra
        // character then pushes it over.
        for (int i = 0; i * kMaxTextLength < kMaxTemplateText; ++i)
            texts.append(textItem(QStringLiteral("备注%1").arg(i), QString(kMaxTextLength, 'x')));
        QTest::newRow("all text at the limit") << templateJson(texts) << "";
        texts.append(textItem(QStringLiteral("再一项"), QStringLiteral("x")));
        QTest::newRow("all text beyond the limit")
            << templateJson(texts) << QStringLiteral("文字总量过多（上限 %1 个字符）").arg(kMaxTemplateText);

        auto withGlyphs = [](const QJsonObject& glyphs) {
            // "$ 100" holds none of the letters in the chain rows, so the expansion is judged from
            // the table alone, not from the text.
            QJsonObject item = textItem("金额", "$ 100");
            item.insert("glyphs", glyphs);
            return templateJson({item});
        };
        QTest::newRow("currency sign") << withGlyphs({{"$", "¥"}}) << "";
        // Applied one after another: "a" → "aa" then "aa" → "aaaa" makes four times as long.
        QTest::newRow("chain at the limit") << withGlyphs({{"a", "aa"}, {"b", "bb"}}) << "";
        QTest::newRow("chain beyond the limit") << withGlyphs({{"a", "aa"}, {"b", "bb"}, {"c", "cc"}})
                                                << QStringLiteral("上限 %1 倍").arg(kMaxGlyphExpansion);
        QTest::newRow("one long replacement") << withGlyphs({{"a", "aaaaa"}}) << "上限";
        QJsonObject seventeen;
        // The loop runs kMaxGlyphSubstitutes + 1 times with distinct keys from A upward, one rule
        // over the limit.
        for (int i = 0; i <= kMaxGlyphSubstitutes; ++i)
            seventeen.insert(QString(QChar(u'A' + i)), QString(QChar(u'a' + i)));
        QTest::newRow("too many substitutions")
            << withGlyphs(seventeen) << QStringLiteral("上限 %1 条").arg(kMaxGlyphSubstitutes);
    }
    void boundsOnItemsAndTexts() {
        QFETCH(QByteArray, json);
        QFETCH(QString, problem);
        const QString found = problemOf(json);
        QVERIFY2(problem.isEmpty() ? found.isEmpty() : found.contains(problem), qPrintable(found));
    }

    // Pictures are embedded data, bounded after every <use> is expanded.
    void svgPictures_data() {
        QTest::addColumn<QString>("svg");
        QTest::addColumn<QString>("problem");
        const QString outside = QStringLiteral("引用了外部文件或网址");
        // A small PNG embedded as base64 data is the accepted form of raster image inside an SVG.
        const QString embeddedPng = QString::fromLatin1(pngOf(4, 4).toBase64());
        QTest::newRow("shapes and a use")
            << svgWith("<rect id=\"r\" width=\"2\" height=\"2\"/><use xlink:href=\"#r\" x=\"4\"/>") << "";
        QTest::newRow("embedded png")
            << svgWith("<image width=\"4\" height=\"4\" xlink:href=\"data:image/png;base64," + embeddedPng +
                       "\"/>")
            << "";
        QTest::newRow("use bomb 1.7 KB")
            << useBomb(8, 10) << QStringLiteral("超过 %1 个").arg(kMaxSvgElements);
        // 1000 rectangles, with their groups and uses, stay under kMaxSvgElements.
        QTest::newRow("use just under the limit") << useBomb(3, 10) << "";
        // A <use> inside the group it points to would expand without end, so it is refused.
        QTest::newRow("use of itself") << svgWith("<g id=\"g\"><use xlink:href=\"#g\"/></g>") << "引用了自身";
        QTest::newRow("local file image")
            << svgWith("<image width=\"4\" height=\"4\" xlink:href=\"/home/user/secret.png\"/>") << outside;
        QTest::newRow("file address")
            << svgWith("<image width=\"4\" height=\"4\" href=\"file:///etc/passwd\"/>") << outside;
        QTest::newRow("web address")
            << svgWith("<image width=\"4\" height=\"4\" xlink:href=\"http://example.com/a.png\"/>")
            << outside;
        QTest::newRow("use of another file") << svgWith("<use xlink:href=\"other.svg#a\"/>") << outside;
        // Even a data: URL is refused when its type is SVG, so a nested SVG cannot bypass these
        // checks.
        QTest::newRow("embedded svg")
            << svgWith("<image width=\"4\" height=\"4\" xlink:href=\"data:image/svg+xml;base64,PHN2Zy8+\"/>")
            << outside;
        QTest::newRow("fill from a file")
            << svgWith("<rect width=\"2\" height=\"2\" style=\"fill:url(file:///x.svg#p)\"/>") << outside;
        QTest::newRow("style sheet import")
            << svgWith("<style>@import url(http://example.com/a.css);</style>") << outside;
        QTest::newRow("text of a form")
            << svgWith("<text x=\"1\" y=\"3\" font-size=\"3\">购买方 名称：</text>"
                       "<text style=\"font-size: 10px\">" + QString(kMaxSvgTextCharacters - 7, QLatin1Char('x')) + "</text>")
            << "";
        QTest::newRow("too much text")
            << svgWith("<text font-size=\"3\">" + QString(kMaxSvgTextCharacters, QLatin1Char('x')) +
                       "<tspan>y</tspan></text>")
            << QStringLiteral("文字过多（超过 %1 个字符）").arg(kMaxSvgTextCharacters);
        QTest::newRow("a font larger than the picture")
            << svgWith("<text font-size=\"100000\">x</text>") << QStringLiteral("文字过大（字号 100000，大于图片本身的 10）");
        // The size comes from a style on an enclosing group, so inherited sizes are checked too;
        // 241 exceeds the picture's 240.
        QTest::newRow("a font larger than the view box, by style")
            << QStringLiteral("<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"240mm\" height=\"140mm\" "
                              "viewBox=\"0 0 240 140\"><g style=\"fill:black; font-size:241\"><text>x</text></g></svg>")
            << QStringLiteral("文字过大（字号 241，大于图片本身的 240）");
        // A DTD entity is refused whatever it expands to.
        QTest::newRow("entities") << QStringLiteral(
                                         "<!DOCTYPE svg [<!ENTITY a \"aaaaaaaa\">]><svg "
                                         "xmlns=\"http://www.w3.org/2000/svg\"><text>&a;</text></svg>")
                                  << "实体";
    }
    void svgPictures() {
        QFETCH(QString, svg);
        QFETCH(QString, problem);
        const QString found = problemOf(templateJson({svgItem(svg)}));
        QVERIFY2(problem.isEmpty() ? found.isEmpty() : found.contains(problem), qPrintable(found));
    }

    void rasterPixels() {
        // 2800 × 2800 is 7.84 million pixels and passes; 5000 × 4000 is 20 million and is refused.
        QVERIFY(checkRasterPicture(pngOf(2800, 2800), "PNG").ok());
        const Status refused = checkRasterPicture(pngOf(5000, 4000), "PNG");
        QVERIFY(refused.is(ErrorKind::Refused));
        const QString problem = refused.error();
        // The message gives the picture's size and the limit divided by 10000.
        QVERIFY2(problem.contains(QStringLiteral("5000 × 4000")) &&
                     problem.contains(QString::number(kMaxPicturePixels / 10000)),
                 qPrintable(problem));
    }

    // Only a regular file is read, and no more than the limit: a device or a pipe would never end.
    void onlyRegularFilesOfBoundedSize() {
        QTemporaryDir dir;
        const QString fifo = dir.filePath(QStringLiteral("84.grf"));
        // A FIFO would block a read while waiting for a writer, so it must be refused before
        // reading.
        QCOMPARE(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
        QVERIFY(readTemplateFile(fifo).error().contains(QStringLiteral("不是普通文件")));

        const QString zero = dir.filePath(QStringLiteral("108.grf"));
        // A symlink to a device is also refused, so the check applies to what the link points at.
        QVERIFY(QFile::link(QStringLiteral("/dev/zero"), zero));
        QVERIFY(readTemplateFile(zero).error().contains(QStringLiteral("不是普通文件")));

        const QString large = dir.filePath(QStringLiteral("大.grf"));
        QFile file(large);
        QVERIFY(file.open(QIODevice::WriteOnly));
        // resize makes the file one byte over kMaxTemplateBytes without writing data. It is
        // refused by size, and the message names the file.
        QVERIFY(file.resize(kMaxTemplateBytes + 1));
        file.close();
        const QString error = readTemplateFile(large).error();
        QVERIFY2(error.contains(QStringLiteral("超过 4 MB")) && error.contains(QStringLiteral("大.grf")),
                 qPrintable(error));
    }

    // The message names the file and the limit.
    void refusalNamesFileAndLimit() {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("84t.grf"));
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        // The same use bomb, written to disk: the error from readTemplateFile carries both the
        // file name and the element limit.
        file.write(templateJson({svgItem(useBomb(8, 10))}));
        file.close();
        const QString error = readTemplateFile(path).error();
        QVERIFY2(error.contains(QStringLiteral("84t.grf")) &&
                     error.contains(QString::number(kMaxSvgElements)),
                 qPrintable(error));
    }
};

QTEST_MAIN(TestTemplateBounds)
#include "test_templatebounds.moc"
