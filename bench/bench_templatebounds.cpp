// The worst templates the loader accepts, each at one of its bounds: how long reading, previewing
// and writing the PDF take. Every figure must stay well under a second.
#include "report/picturecheck.h"
#include "report/reportoutput.h"
#include "report/templatecodec.h"

#include <QBuffer>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <cstdio>

using namespace report;

namespace {

QJsonObject item(const QString& name, const QString& type, double x, double y, double w, double h) {
    return {{"name", name}, {"type", type}, {"x", x}, {"y", y}, {"width", w}, {"height", h}};
}

QByteArray templateJson(const QJsonArray& items) {
    return QJsonDocument(QJsonObject{{"format", "hemlun-report"},
                                     {"formatVersion", 1},
                                     {"page", QJsonObject{{"width", 240}, {"height", 140}}},
                                     {"items", items}})
        .toJson();
}

// As many items as allowed, in a grid, each a short text.
QByteArray mostItems() {
    QJsonArray items;
    for (int i = 0; i < kMaxItems; ++i) {
        QJsonObject o = item(QStringLiteral("项%1").arg(i), "text", (i % 40) * 6.0, (i / 40) * 5.5, 6, 5);
        o.insert("text", QStringLiteral("文字%1").arg(i));
        o.insert("font", QJsonObject{{"size", 9}});
        items.append(o);
    }
    return templateJson(items);
}

// All the text allowed, in memos far too small for it, every glyph substitution at its bound: the
// renderer shrinks each as far as it goes.
QByteArray mostText() {
    QJsonArray items;
    const int count = kMaxTemplateText / kMaxTextLength;
    QString text;
    for (int i = 0; i < kMaxTextLength; ++i)
        text += i % 7 == 6 ? QChar(u' ') : QChar(i % 2 ? u'a' : u'票');
    for (int i = 0; i < count; ++i) {
        QJsonObject o = item(QStringLiteral("备注%1").arg(i), "memo", 5, 5 + i * 12.0, 60, 10);
        o.insert("text", text);
        o.insert("font", QJsonObject{{"size", 12}});
        QJsonObject glyphs{{"a", "aa"}, {"aa", "aaaa"}};
        o.insert("glyphs", glyphs);
        items.append(o);
    }
    return templateJson(items);
}

// An SVG that expands to the element bound through nested <use>.
QByteArray mostSvgElements() {
    QString svg =
        QStringLiteral("<svg xmlns=\"http://www.w3.org/2000/svg\" "
                       "xmlns:xlink=\"http://www.w3.org/1999/xlink\" width=\"240\" height=\"140\"><defs>"
                       "<path id=\"l0\" d=\"M0 0 L3 1 L1 3 Z\" fill=\"#c33\"/>");
    const int fan = 20;
    svg += QStringLiteral("<g id=\"l1\">");
    for (int i = 0; i < fan; ++i)
        svg += QStringLiteral("<use xlink:href=\"#l0\" x=\"%1\"/>").arg(i * 4);
    svg += QStringLiteral("</g><g id=\"l2\">");
    for (int i = 0; i < fan; ++i)
        svg += QStringLiteral("<use xlink:href=\"#l1\" y=\"%1\"/>").arg(i * 4);
    svg += QStringLiteral("</g></defs>");
    // The definitions count once (svg, defs, l0, l1, l2); each <use> of l2 again as all of l2.
    const int l1 = 1 + fan * 2;
    const int l2 = 1 + fan * (1 + l1);
    const int base = 1 + 1 + 1 + l1 + l2;
    for (int i = 0; base + (i + 1) * (1 + l2) <= kMaxSvgElements; ++i)
        svg += QStringLiteral("<use xlink:href=\"#l2\" x=\"%1\"/>").arg(i * 2);
    svg += QStringLiteral("</svg>");
    QJsonObject o = item(QStringLiteral("背景"), "picture", 0, 0, 240, 140);
    o.insert("svg", svg);
    return templateJson({o});
}

// A picture of as many pixels as allowed.
QByteArray mostPixels() {
    QImage image(2800, 2800, QImage::Format_RGB32);
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            image.setPixel(x, y, qRgb(x % 256, y % 256, (x * y) % 256));
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    QJsonObject o = item(QStringLiteral("背景"), "picture", 0, 0, 240, 140);
    o.insert("png", QString::fromLatin1(png.toBase64()));
    return templateJson({o});
}

bool measure(const char* what, const QByteArray& json, const QString& pdf) {
    QElapsedTimer timer;
    timer.start();
    Result<ReportTemplate> tpl = templateFromJson(json);
    const double readMs = timer.nsecsElapsed() / 1e6;
    if (!tpl) {
        std::fprintf(stderr, "%s: refused: %s\n", what, qPrintable(tpl.error()));
        return false;
    }
    Report report(tpl.value());
    timer.restart();
    const QImage preview = renderPageImage(report, 0, 96);
    const double previewMs = timer.nsecsElapsed() / 1e6;
    timer.restart();
    const Status written = writePdf(report, pdf, {});
    const double pdfMs = timer.nsecsElapsed() / 1e6;
    if (!written) {
        std::fprintf(stderr, "%s: %s\n", what, qPrintable(written.error()));
        return false;
    }
    std::printf("%-40s %7.1f KB  read %7.1f ms  preview %7.1f ms  PDF %7.1f ms\n", what, json.size() / 1024.0,
                readMs, previewMs, pdfMs);
    return preview.width() > 0;
}

} // namespace

int main(int argc, char** argv) {
    QGuiApplication app(argc, argv);
    QTemporaryDir temp;
    const QString pdf = temp.filePath(QStringLiteral("bounds.pdf"));
    bool ok = measure("most items", mostItems(), pdf);
    ok = measure("most text, shrunk, substituted", mostText(), pdf) && ok;
    ok = measure("most SVG elements after <use>", mostSvgElements(), pdf) && ok;
    ok = measure("most pixels", mostPixels(), pdf) && ok;
    return ok ? 0 : 1;
}
