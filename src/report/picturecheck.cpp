/*
 * Decides whether template pictures are accepted. SVG text is read once as an XML stream, which
 * builds a tree of element nodes and an id table and refuses entity declarations, outside
 * references, deep nesting, oversized fonts and too much text as they appear. A second pass counts
 * the elements drawn, with each <use> expanded, keeping one count per node and catching a <use>
 * that leads back to itself. Raster bytes, whether from a file or an embedded data: image, are
 * checked for readability and pixel count. Each public check turns a non-empty fault text into a
 * Refused status.
 */
#include "report/picturecheck.h"

#include <QBuffer>
#include <QHash>
#include <QImageReader>
#include <QRegularExpression>
#include <QVector>
#include <QXmlStreamReader>
#include <algorithm>
#include <functional>

namespace report {
namespace {

// One element of the SVG tree: its children and, for <use>, the id it repeats.
struct Node {
    QVector<int> children;
    // The id after '#' of a <use> href; it stays empty for every other element.
    QString useRef;
};

QString rasterFault(const QByteArray& bytes, const char* format);

// data:image/png;base64,… and the like: the only address an SVG image may carry.
QString dataImageProblem(const QString& value) {
    // Anchored at both ends and matching across line breaks, so base64 that wraps over several
    // lines is captured whole in group 2; only png, jpeg, jpg and gif are accepted, in any case.
    static const QRegularExpression dataImage(QStringLiteral("^data:image/(png|jpeg|jpg|gif);base64,(.*)$"),
                                              QRegularExpression::CaseInsensitiveOption |
                                                  QRegularExpression::DotMatchesEverythingOption);
    const QRegularExpressionMatch m = dataImage.match(value.trimmed());
    if (!m.hasMatch())
        return QStringLiteral("SVG 图片引用了外部文件或网址，模板中的图片只能是嵌入的数据");
    const QByteArray bytes = QByteArray::fromBase64(m.captured(2).toLatin1());
    const QString format = m.captured(1).toLower();
    return rasterFault(bytes, format == QLatin1String("gif")   ? "GIF"
                              : format == QLatin1String("png") ? "PNG"
                                                               : "JPEG");
}

// url(…) in a style or presentation attribute may only name something in the same picture.
bool hasOutsideUrl(const QString& text) {
    // Captures the target up to a quote, closing parenthesis or whitespace: url(#grad) gives
    // "#grad", which passes, while url(pic.png) gives "pic.png", which is refused.
    static const QRegularExpression url(QStringLiteral("url\\s*\\(\\s*['\"]?\\s*([^'\")\\s]*)"),
                                        QRegularExpression::CaseInsensitiveOption);
    auto it = url.globalMatch(text);
    while (it.hasNext()) {
        if (!it.next().captured(1).startsWith(QLatin1Char('#')))
            return true;
    }
    // A style sheet's @import is refused even without url(), because it pulls in a sheet from
    // elsewhere.
    return text.contains(QLatin1String("@import"), Qt::CaseInsensitive);
}

// Why the bytes cannot be a picture; empty text when they may.
QString rasterFault(const QByteArray& bytes, const char* format) {
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer, format);
    const QSize size = reader.size();
    if (!reader.canRead() || !size.isValid())
        return QStringLiteral("%1 图片无法解析").arg(QString::fromLatin1(format));
    // Widened to qint64 so width × height cannot overflow; 4000 × 3000 = 12,000,000 exceeds the
    // limit, and the message states the limit in units of 10,000 pixels (800).
    if (qint64(size.width()) * size.height() > kMaxPicturePixels)
        return QStringLiteral("图片像素过多（%1 × %2，上限 %3 万像素）")
            .arg(size.width())
            .arg(size.height())
            .arg(kMaxPicturePixels / 10000);
    return {};
}

// The number a length starts with ("240mm" → 240); 0 when there is none.
double leadingNumber(QStringView text) {
    // Takes an optional sign, digits with or without a fraction, and an optional exponent: "240mm"
    // gives 240, " .5em" gives 0.5, and "auto" gives no match, so 0.
    static const QRegularExpression number(QStringLiteral("^\\s*([+-]?(?:\\d+\\.?\\d*|\\.\\d+)(?:[eE][+-]?\\d+)?)"));
    const QRegularExpressionMatch m = number.match(text);
    return m.hasMatch() ? m.captured(1).toDouble() : 0;
}

// The larger side of the picture in its own units: its viewBox, else its width and height; 0 when
// it gives neither.
double pictureExtent(const QXmlStreamAttributes& root) {
    // viewBox numbers may be split by spaces, commas or both; only a four-number box counts,
    // giving the larger of its width and height ("0 0 240 140" gives 240).
    const QStringList box = root.value(QLatin1String("viewBox"))
                                .toString()
                                .split(QRegularExpression(QStringLiteral("[\\s,]+")), Qt::SkipEmptyParts);
    if (box.size() == 4)
        return std::max(box[2].toDouble(), box[3].toDouble());
    // With no usable viewBox, width "240mm" and height "140mm" give 240; with neither attribute
    // the extent is 0, which turns the font-size check off.
    return std::max(leadingNumber(root.value(QLatin1String("width"))),
                    leadingNumber(root.value(QLatin1String("height"))));
}

// The font size an element sets, by attribute or style; 0 when it sets none.
double fontSizeOf(const QXmlStreamAttributes& attributes) {
    static const QRegularExpression inStyle(QStringLiteral("font-size\\s*:\\s*([^;]*)"));
    // An attribute wins over a style declaration, and in a style only the first font-size up to
    // ';' is read.
    if (attributes.hasAttribute(QLatin1String("font-size")))
        return leadingNumber(attributes.value(QLatin1String("font-size")));
    const QRegularExpressionMatch m = inStyle.match(attributes.value(QLatin1String("style")).toString());
    return m.hasMatch() ? leadingNumber(m.capturedView(1)) : 0;
}

// Why the SVG cannot be a picture; empty text when it may.
QString svgFault(const QByteArray& svg) {
    QXmlStreamReader xml(svg);
    QVector<Node> nodes;
    QVector<int> open;        // the elements enclosing the current one
    // Pushed and popped together with open, so the last entries of both always describe the
    // innermost element.
    QVector<bool> openStyles; // whether each of them is a <style>
    QHash<QString, int> ids;
    const QString outside = QStringLiteral("SVG 图片引用了外部文件或网址，模板中的图片只能是嵌入的数据");
    const QString tooMany =
        QStringLiteral("SVG 图片元素过多（展开 <use> 后超过 %1 个）").arg(kMaxSvgElements);
    double extent = 0;
    qint64 textCharacters = 0;

    while (!xml.atEnd()) {
        switch (xml.readNext()) {
        case QXmlStreamReader::DTD:
            if (!xml.entityDeclarations().isEmpty())
                return QStringLiteral("SVG 图片不能含实体声明");
            break;
        case QXmlStreamReader::StartElement: {
            // Checked before appending, so the tree never holds more than kMaxSvgElements nodes
            // even before <use> is expanded.
            if (nodes.size() >= kMaxSvgElements)
                return tooMany;
            const int index = int(nodes.size());
            nodes.append(Node());
            if (!open.isEmpty())
                nodes[open.last()].children.append(index);
            open.append(index);
            openStyles.append(xml.name() == QLatin1String("style"));
            if (open.size() > kMaxSvgDepth)
                return QStringLiteral("SVG 图片嵌套过深（超过 %1 层）").arg(kMaxSvgDepth);
            // Only the root element sets the extent that later font sizes are measured against.
            if (index == 0)
                extent = pictureExtent(xml.attributes());
            // A viewBox of 0 0 100 50 with font-size 120 is refused; when the extent is 0, no size
            // is refused.
            if (const double size = fontSizeOf(xml.attributes()); extent > 0 && size > extent)
                return QStringLiteral("SVG 图片的文字过大（字号 %1，大于图片本身的 %2）")
                    .arg(QString::number(size), QString::number(extent));
            const bool isImage = xml.name() == QLatin1String("image");
            // Every attribute value is searched for url(); a repeated id maps to its last element.
            for (const QXmlStreamAttribute& a : xml.attributes()) {
                const QString value = a.value().toString();
                if (a.name() == QLatin1String("id"))
                    ids.insert(value, index);
                if (a.name() == QLatin1String("href")) {
                    // A '#' href stays inside the picture; only a <use> records its target for
                    // counting later.
                    if (value.trimmed().startsWith(QLatin1Char('#'))) {
                        if (xml.name() == QLatin1String("use"))
                            nodes[index].useRef = value.trimmed().mid(1);
                    } else if (isImage) {
                        // Only <image> may carry a non-local href, and only as a data: PNG, JPEG
                        // or GIF that passes rasterFault.
                        if (const QString problem = dataImageProblem(value); !problem.isEmpty())
                            return problem;
                    } else {
                        return outside;
                    }
                } else if (hasOutsideUrl(value)) {
                    return outside;
                }
            }
            break;
        }
        case QXmlStreamReader::EndElement:
            open.removeLast();
            openStyles.removeLast();
            break;
        case QXmlStreamReader::Characters:
            // Text inside <style> is a style sheet: it is searched for url() and @import instead
            // of being counted as drawn text.
            if (!openStyles.isEmpty() && openStyles.last()) {
                if (hasOutsideUrl(xml.text().toString()))
                    return outside;
            } else if (!xml.isWhitespace()) {
                // The total runs over the whole picture, and runs that are only whitespace do not
                // count: 40 captions of 300 characters (12,000) exceed the limit.
                textCharacters += xml.text().size();
                if (textCharacters > kMaxSvgTextCharacters)
                    return QStringLiteral("SVG 图片的文字过多（超过 %1 个字符）").arg(kMaxSvgTextCharacters);
            }
            break;
        default:
            break;
        }
    }
    if (xml.hasError())
        return QStringLiteral("SVG 图片无法解析（%1）").arg(xml.errorString());

    // Elements drawn, each <use> counting as what it repeats; counts stop growing past the limit.
    // Nesting, through children and <use> alike, is bounded too: the renderer descends as deep.
    const qint64 cap = qint64(kMaxSvgElements) + 1;
    QVector<qint64> counted(nodes.size(), -1); // -1: not yet counted, -2: being counted
    QString fault;
    // Returns the node and everything beneath it, plus, for a <use>, the whole count of its
    // target; sums are clamped to cap, so they stay at most kMaxSvgElements + 1.
    std::function<qint64(int, int)> count = [&](int i, int depth) -> qint64 {
        if (!fault.isEmpty())
            return cap;
        if (counted[i] >= 0)
            return counted[i];
        // Reaching a node that is still being counted means a <use> leads back to itself or to one
        // of its ancestors.
        if (counted[i] == -2) {
            fault = QStringLiteral("SVG 图片的 <use> 引用了自身");
            return cap;
        }
        // depth grows by one for each child and for each <use> hop, so a chain of <use> references
        // counts as nesting.
        if (depth > kMaxSvgDepth) {
            fault = QStringLiteral("SVG 图片嵌套过深（超过 %1 层）").arg(kMaxSvgDepth);
            return cap;
        }
        counted[i] = -2;
        qint64 total = 1;
        // A <g> with three <rect> children counts 4; a <use> pointing at it counts 1 + 4 = 5, and
        // each further <use> of it adds 4 again from the stored count.
        for (int child : nodes[i].children)
            total = std::min(cap, total + count(child, depth + 1));
        if (const auto target = ids.constFind(nodes[i].useRef);
            !nodes[i].useRef.isEmpty() && target != ids.constEnd())
            total = std::min(cap, total + count(*target, depth + 1));
        counted[i] = total;
        return total;
    };
    const qint64 total = nodes.isEmpty() ? 0 : count(0, 0);
    if (!fault.isEmpty())
        return fault;
    // Exactly kMaxSvgElements drawn elements pass; one more reaches cap and is refused.
    if (total > kMaxSvgElements)
        return tooMany;
    return {};
}

Status refusedUnlessEmpty(QString fault) {
    return fault.isEmpty() ? Status::success() : Status::failure(ErrorKind::Refused, std::move(fault));
}

} // namespace

Status checkSvgPicture(const QByteArray& svg) {
    return refusedUnlessEmpty(svgFault(svg));
}

Status checkRasterPicture(const QByteArray& bytes, const char* format) {
    return refusedUnlessEmpty(rasterFault(bytes, format));
}

} // namespace report
