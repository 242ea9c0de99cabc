#include "report/artworktext.h"

#include <QRegularExpression>
#include <QSet>
#include <QXmlStreamReader>

namespace report {
namespace {

// A plain number, as the captions of form artwork give their positions and sizes; units, lists or
// percentages are left to the SVG renderer.
bool plainNumber(QStringView text, double* value) {
    bool ok = false;
    *value = text.trimmed().toDouble(&ok);
    return ok;
}

// The root may carry only what places the drawing; anything inherited by the captions (a face, a
// fill, a transform) would have to be followed here, so such artwork is left whole.
bool plainRoot(const QXmlStreamAttributes& attributes, QRectF* viewBox) {
    static const QSet<QString> allowed = {QStringLiteral("version"), QStringLiteral("baseProfile"),
                                          QStringLiteral("width"), QStringLiteral("height"),
                                          QStringLiteral("viewBox")};
    for (const QXmlStreamAttribute& a : attributes) {
        if (!allowed.contains(a.qualifiedName().toString()))
            return false;
    }
    static const QRegularExpression separator(QStringLiteral("[\\s,]+"));
    const QStringList box =
        attributes.value(QStringLiteral("viewBox")).toString().trimmed().split(separator, Qt::SkipEmptyParts);
    if (box.size() != 4)
        return false;
    double v[4];
    for (int i = 0; i < 4; ++i) {
        if (!plainNumber(box.at(i), &v[i]))
            return false;
    }
    *viewBox = QRectF(v[0], v[1], v[2], v[3]);
    return viewBox->width() > 0 && viewBox->height() > 0;
}

// The caption an element's attributes describe, or false when one is not plain.
bool captionOf(const QXmlStreamAttributes& attributes, ArtworkCaption* caption) {
    bool hasX = false, hasY = false, hasSize = false, hasFamily = false;
    double x = 0, y = 0;
    for (const QXmlStreamAttribute& a : attributes) {
        const QString name = a.qualifiedName().toString();
        const QStringView value = a.value();
        if (name == QLatin1String("x"))
            hasX = plainNumber(value, &x);
        else if (name == QLatin1String("y"))
            hasY = plainNumber(value, &y);
        else if (name == QLatin1String("font-size"))
            hasSize = plainNumber(value, &caption->size) && caption->size > 0;
        else if (name == QLatin1String("font-family")) {
            caption->family = value.trimmed().toString();
            caption->family.remove(QLatin1Char('\'')).remove(QLatin1Char('"'));
            hasFamily = !caption->family.isEmpty() && !caption->family.contains(QLatin1Char(','));
        } else if (name == QLatin1String("font-weight")) {
            if (value == QLatin1String("bold") || value == QLatin1String("700"))
                caption->bold = true;
            else if (value != QLatin1String("normal") && value != QLatin1String("400"))
                return false;
        } else if (name == QLatin1String("font-style")) {
            if (value == QLatin1String("italic"))
                caption->italic = true;
            else if (value != QLatin1String("normal"))
                return false;
        } else if (name == QLatin1String("text-anchor")) {
            if (value == QLatin1String("middle"))
                caption->anchor = Qt::AlignHCenter;
            else if (value == QLatin1String("end"))
                caption->anchor = Qt::AlignRight;
            else if (value != QLatin1String("start"))
                return false;
        } else if (name == QLatin1String("fill")) {
            caption->color = QColor(value.trimmed().toString());
            if (!caption->color.isValid())
                return false;
        } else {
            return false;
        }
    }
    caption->baseline = QPointF(x, y);
    return hasX && hasY && hasSize && hasFamily;
}

// Text as SVG shows it by default: line breaks and tabs become spaces, runs of spaces one space,
// and none at either end.
QString collapsedSpaces(QString text) {
    static const QRegularExpression runs(QStringLiteral("[ \\t\\r\\n]+"));
    return text.replace(runs, QStringLiteral(" ")).trimmed();
}

// The text inside the element just started, or false when it holds markup (then the reader has
// passed the element all the same).
bool readPlainText(QXmlStreamReader& xml, QString* text) {
    bool plain = true;
    for (int nested = 0; !xml.atEnd();) {
        xml.readNext();
        if (xml.isStartElement()) {
            plain = false;
            ++nested;
        } else if (xml.isEndElement()) {
            if (nested-- == 0)
                break;
        } else if (xml.isCharacters()) {
            text->append(xml.text());
        } else if (xml.isEntityReference()) {
            plain = false;
        }
    }
    return plain;
}

} // namespace

SplitArtwork splitArtworkCaptions(const QByteArray& svg) {
    SplitArtwork whole{svg, {}, {}};
    const QString source = QString::fromUtf8(svg);
    QXmlStreamReader xml(source);
    SplitArtwork split;
    QVector<std::pair<qint64, qint64>> cuts; // character ranges of the captions taken out
    int depth = 0;
    while (!xml.atEnd()) {
        xml.readNext();
        if (xml.isStartElement()) {
            ++depth;
            if (depth == 1) {
                if (xml.name() != QLatin1String("svg") || !plainRoot(xml.attributes(), &split.viewBox))
                    return whole;
                continue;
            }
            ArtworkCaption caption;
            if (depth != 2 || xml.name() != QLatin1String("text") || !captionOf(xml.attributes(), &caption))
                continue;
            // The reader may have looked a character or two ahead, so the element's ends are found
            // from the offsets it gives.
            const qint64 start = source.lastIndexOf(QLatin1String("<text"), xml.characterOffset() - 1);
            QString text;
            const bool plain = readPlainText(xml, &text);
            --depth;
            if (xml.hasError())
                return whole;
            if (!plain)
                continue;
            const qint64 closing = source.lastIndexOf(QLatin1String("</text"), xml.characterOffset() - 1);
            const qint64 end = source.indexOf(QLatin1Char('>'), closing) + 1;
            if (start < 0 || closing < start || end <= closing)
                return whole;
            caption.text = collapsedSpaces(text);
            if (!caption.text.isEmpty())
                split.captions.append(caption);
            cuts.append({start, end});
        } else if (xml.isEndElement()) {
            --depth;
        }
    }
    if (xml.hasError() || cuts.isEmpty())
        return whole;
    QString shapes = source;
    for (auto it = cuts.crbegin(); it != cuts.crend(); ++it)
        shapes.remove(it->first, it->second - it->first);
    split.shapes = shapes.toUtf8();
    return split;
}

} // namespace report
