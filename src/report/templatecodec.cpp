/*
 * Turns report templates into JSON text and back, and checks a template against fixed limits.
 * Writing puts in only what differs from the defaults, and stamps the oldest format version that
 * can hold the template. Reading goes through Reader, which refuses unknown keys and wrongly typed
 * values and keeps only the first fault together with its place. A template that reads cleanly
 * must then also pass checkTemplate. checkTemplate tests the page, the text totals, each item, the
 * underlay and the detail band in that order, and returns the first fault as ErrorKind::Refused.
 */
#include "report/templatecodec.h"

#include "report/picturecheck.h"

#include <QBuffer>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSet>
#include <QSvgRenderer>
#include <algorithm>
#include <cmath>

namespace report {
namespace {

struct KindName {
    ItemKind kind;
    const char* name;
};
// One row per ItemKind. kindName and Reader::item both search this table, so a kind missing here
// would be written with an empty type and then refused as an unknown type when read.
const KindName kKindNames[] = {
    {ItemKind::Text, "text"},           {ItemKind::Memo, "memo"},       {ItemKind::Label, "label"},
    {ItemKind::Picture, "picture"},     {ItemKind::Barcode, "barcode"}, {ItemKind::Line, "line"},
    {ItemKind::Rectangle, "rectangle"},
};

// Returns an empty string for a kind that has no row in kKindNames.
QString kindName(ItemKind kind) {
    for (const auto& k : kKindNames) {
        if (k.kind == kind)
            return QString::fromLatin1(k.name);
    }
    return {};
}

bool isTextKind(ItemKind kind) {
    return kind == ItemKind::Text || kind == ItemKind::Memo || kind == ItemKind::Label;
}

// Center is tested before right, so a value carrying both flags is written as "center". Anything
// else, such as AlignJustify alone, is written as "left" and read back as AlignLeft.
QString horizontalName(Qt::Alignment a) {
    if (a & Qt::AlignHCenter)
        return QStringLiteral("center");
    if (a & Qt::AlignRight)
        return QStringLiteral("right");
    return QStringLiteral("left");
}

// Top is tested before bottom. AlignVCenter, or no vertical flag at all, is written as "middle".
QString verticalName(Qt::Alignment a) {
    if (a & Qt::AlignTop)
        return QStringLiteral("top");
    if (a & Qt::AlignBottom)
        return QStringLiteral("bottom");
    return QStringLiteral("middle");
}

// Opaque colours are written as "#rrggbb" and others as "#aarrggbb"; QColor::fromString reads both
// forms back in Reader::color.
QString colorName(const QColor& c) {
    return c.alpha() == 255 ? c.name(QColor::HexRgb) : c.name(QColor::HexArgb);
}

// The size is always written. The family, bold, italic and letterSpacing are written only when
// they differ from what Reader::font fills in for a missing key.
QJsonObject fontToJson(const FontSpec& f) {
    QJsonObject o;
    if (!f.family.isEmpty())
        o.insert(QStringLiteral("family"), f.family);
    o.insert(QStringLiteral("size"), f.pointSize);
    if (f.bold)
        o.insert(QStringLiteral("bold"), true);
    if (f.italic)
        o.insert(QStringLiteral("italic"), true);
    if (f.letterSpacing != 100.0)
        o.insert(QStringLiteral("letterSpacing"), f.letterSpacing);
    return o;
}

// "left" and "middle" are left out because they are what Reader::alignment assumes when a key is
// missing.
void putAlignment(QJsonObject& o, Qt::Alignment a) {
    if (horizontalName(a) != QLatin1String("left"))
        o.insert(QStringLiteral("align"), horizontalName(a));
    if (verticalName(a) != QLatin1String("middle"))
        o.insert(QStringLiteral("valign"), verticalName(a));
}

// The box is always written, because Reader::item requires all four numbers. Every other key is
// written only for the kinds whose allowed list in Reader::item contains it; a key written for
// another kind would make the file unreadable.
QJsonObject itemToJson(const ReportItem& item) {
    const ReportItem defaults;
    QJsonObject o;
    o.insert(QStringLiteral("name"), item.name);
    o.insert(QStringLiteral("type"), kindName(item.kind));
    o.insert(QStringLiteral("x"), item.rectMm.x());
    o.insert(QStringLiteral("y"), item.rectMm.y());
    o.insert(QStringLiteral("width"), item.rectMm.width());
    o.insert(QStringLiteral("height"), item.rectMm.height());
    if (!item.visible)
        o.insert(QStringLiteral("visible"), false);
    // A barcode's text is written too, because that text is what the code encodes.
    if (isTextKind(item.kind) || item.kind == ItemKind::Barcode) {
        if (!item.text.isEmpty())
            o.insert(QStringLiteral("text"), item.text);
    }
    if (isTextKind(item.kind)) {
        // The font is always written for text kinds, because Reader::item requires "font" for
        // them, even when every field is the default.
        o.insert(QStringLiteral("font"), fontToJson(item.font));
        putAlignment(o, item.alignment);
        if (!item.shrinkToFit)
            o.insert(QStringLiteral("shrinkToFit"), false);
        // The pairs become keys of a JSON object. QJsonObject keeps its keys sorted, so when read
        // back the pairs arrive in key order rather than in list order, and of two pairs with the
        // same "from" only the later one remains.
        if (!item.glyphs.isEmpty()) {
            QJsonObject g;
            for (const auto& s : item.glyphs)
                g.insert(s.from, s.to);
            o.insert(QStringLiteral("glyphs"), g);
        }
    }
    if (isTextKind(item.kind) || item.kind == ItemKind::Line || item.kind == ItemKind::Rectangle ||
        item.kind == ItemKind::Barcode) {
        // The colour is compared with a default-built item, so it is written only when it is not
        // black.
        if (item.color != defaults.color)
            o.insert(QStringLiteral("color"), colorName(item.color));
    }
    if (item.kind == ItemKind::Line || item.kind == ItemKind::Rectangle) {
        if (item.lineWidthMm != defaults.lineWidthMm)
            o.insert(QStringLiteral("lineWidth"), item.lineWidthMm);
    }
    if (item.kind == ItemKind::Rectangle && item.fillColor.isValid())
        o.insert(QStringLiteral("fill"), colorName(item.fillColor));
    if (item.kind == ItemKind::Picture) {
        // An SVG is stored as its text. Any other format is stored as Base64 under "png", which is
        // the only other format the reader accepts.
        if (item.pictureFormat == QLatin1String("svg"))
            o.insert(QStringLiteral("svg"), QString::fromUtf8(item.pictureData));
        else
            o.insert(QStringLiteral("png"), QString::fromLatin1(item.pictureData.toBase64()));
    }
    // Written only when it differs from the default "M".
    if (item.kind == ItemKind::Barcode && item.barcodeLevel != defaults.barcodeLevel)
        o.insert(QStringLiteral("errorCorrection"), item.barcodeLevel);
    if (item.locked)
        o.insert(QStringLiteral("locked"), true);
    if (!item.shows.isEmpty())
        o.insert(QStringLiteral("shows"), item.shows);
    return o;
}

QJsonObject underlayToJson(const Underlay& u) {
    QJsonObject o;
    // The image is stored under its own format name, "png" or "jpeg"; Reader::underlay decides the
    // format by which of those keys is present. Opacity is always written.
    o.insert(u.format, QString::fromLatin1(u.imageData.toBase64()));
    o.insert(QStringLiteral("x"), u.rectMm.x());
    o.insert(QStringLiteral("y"), u.rectMm.y());
    o.insert(QStringLiteral("width"), u.rectMm.width());
    o.insert(QStringLiteral("height"), u.rectMm.height());
    o.insert(QStringLiteral("opacity"), u.opacity);
    return o;
}

// The oldest format that holds everything in `tpl`, so that a template using nothing newer still
// opens in an older program: 2 added the underlay and locked items, 3 copies filled as another.
int formatVersionFor(const ReportTemplate& tpl) {
    // Tested from the newest feature down, so a template with both a locked item and a copy that
    // shows another item gets version 3, not 2.
    if (std::any_of(tpl.items.begin(), tpl.items.end(), [](const ReportItem& i) { return !i.shows.isEmpty(); }))
        return 3;
    if (tpl.underlay ||
        std::any_of(tpl.items.begin(), tpl.items.end(), [](const ReportItem& i) { return i.locked; }))
        return 2;
    return 1;
}

// Top, bottom and row height are always written because the reader requires them. The columns
// array is always written, even when empty, because the reader requires an array; checkDetail then
// refuses a band with no columns.
QJsonObject detailToJson(const DetailBand& d) {
    const DetailBand defaults;
    QJsonObject o;
    o.insert(QStringLiteral("top"), d.topMm);
    o.insert(QStringLiteral("bottom"), d.bottomMm);
    o.insert(QStringLiteral("rowHeight"), d.rowHeightMm);
    if (d.paddingMm != defaults.paddingMm)
        o.insert(QStringLiteral("padding"), d.paddingMm);
    if (!d.grid)
        o.insert(QStringLiteral("grid"), false);
    if (d.lineWidthMm != defaults.lineWidthMm)
        o.insert(QStringLiteral("lineWidth"), d.lineWidthMm);
    if (d.lineColor != defaults.lineColor)
        o.insert(QStringLiteral("lineColor"), colorName(d.lineColor));
    if (d.color != defaults.color)
        o.insert(QStringLiteral("color"), colorName(d.color));
    QJsonArray columns;
    for (const auto& c : d.columns) {
        QJsonObject col;
        col.insert(QStringLiteral("field"), c.field);
        col.insert(QStringLiteral("x"), c.xMm);
        col.insert(QStringLiteral("width"), c.widthMm);
        col.insert(QStringLiteral("font"), fontToJson(c.font));
        putAlignment(col, c.alignment);
        columns.append(col);
    }
    o.insert(QStringLiteral("columns"), columns);
    return o;
}

// Reads one JSON object, remembering the first fault with the place it was found.
class Reader {
public:
    // The error text may be null, in which case failed() is the only sign of a fault. The version
    // decides which keys Reader::item allows.
    Reader(QString* error, int version) : m_error(error), m_version(version) {}

    bool failed() const { return m_failed; }
    // Only the first fault is kept, and later calls do nothing, so the message names the earliest
    // problem in reading order. A place and its fault are joined with a full-width colon; with no
    // place, the fault text stands alone.
    void fail(const QString& where, const QString& what) {
        if (m_failed)
            return;
        m_failed = true;
        if (m_error)
            *m_error = where.isEmpty() ? what : where + QStringLiteral("：") + what;
    }

    // Every key of `o` must be one of `allowed`: a misspelt key would otherwise be dropped silently.
    void onlyKeys(const QString& where, const QJsonObject& o, const QStringList& allowed) {
        // Every unknown key calls fail, but since only the first fault is kept, just the first
        // unknown key in the object's order is named.
        for (auto it = o.begin(); it != o.end(); ++it) {
            if (!allowed.contains(it.key()))
                fail(where, QStringLiteral("未知的属性“%1”").arg(it.key()));
        }
    }

    // A missing key returns the fallback, and is a fault only when required. A value that is not a
    // finite number is a fault and also returns the fallback. Reading goes on after a fault, and
    // the caller decides by failed().
    double number(const QString& where, const QJsonObject& o, const QString& key, double fallback,
                  bool required = false) {
        const QJsonValue v = o.value(key);
        if (v.isUndefined()) {
            if (required)
                fail(where, QStringLiteral("缺少“%1”").arg(key));
            return fallback;
        }
        if (!v.isDouble() || !std::isfinite(v.toDouble())) {
            fail(where, QStringLiteral("“%1”应为数值").arg(key));
            return fallback;
        }
        return v.toDouble();
    }

    // Follows the same rules as number: missing gives the fallback, a fault only when required; a
    // value of the wrong type is always a fault.
    QString string(const QString& where, const QJsonObject& o, const QString& key, const QString& fallback,
                   bool required = false) {
        const QJsonValue v = o.value(key);
        if (v.isUndefined()) {
            if (required)
                fail(where, QStringLiteral("缺少“%1”").arg(key));
            return fallback;
        }
        if (!v.isString()) {
            fail(where, QStringLiteral("“%1”应为文字").arg(key));
            return fallback;
        }
        return v.toString();
    }

    // A boolean is never required, so a missing key is always the fallback.
    bool boolean(const QString& where, const QJsonObject& o, const QString& key, bool fallback) {
        const QJsonValue v = o.value(key);
        if (v.isUndefined())
            return fallback;
        if (!v.isBool()) {
            fail(where, QStringLiteral("“%1”应为 true 或 false").arg(key));
            return fallback;
        }
        return v.toBool();
    }

    // A value that is present but not an object is a fault. toObject then yields an empty object,
    // so the caller reads defaults from it and no unknown keys.
    QJsonObject object(const QString& where, const QJsonObject& o, const QString& key, bool required) {
        const QJsonValue v = o.value(key);
        if (v.isUndefined()) {
            if (required)
                fail(where, QStringLiteral("缺少“%1”").arg(key));
            return {};
        }
        if (!v.isObject())
            fail(where, QStringLiteral("“%1”应为对象").arg(key));
        return v.toObject();
    }

    // A missing key gives the fallback. A present key that is an empty string, or not a string at
    // all, reaches fromString with empty text and is refused as an invalid colour. After a fault,
    // the invalid colour is what is returned.
    QColor color(const QString& where, const QJsonObject& o, const QString& key, const QColor& fallback) {
        const QString text = string(where, o, key, QString());
        if (text.isEmpty() && !o.contains(key))
            return fallback;
        const QColor c = QColor::fromString(text);
        if (!c.isValid())
            fail(where, QStringLiteral("“%1”不是有效的颜色").arg(key));
        return c;
    }

    // Unknown font keys are refused. Missing ones take FontSpec's own defaults, and the size and
    // spacing ranges are tested later, by checkFont.
    FontSpec font(const QString& where, const QJsonObject& o) {
        onlyKeys(where, o,
                 {QStringLiteral("family"), QStringLiteral("size"), QStringLiteral("bold"),
                  QStringLiteral("italic"), QStringLiteral("letterSpacing")});
        FontSpec f;
        f.family = string(where, o, QStringLiteral("family"), QString());
        f.pointSize = number(where, o, QStringLiteral("size"), f.pointSize);
        f.bold = boolean(where, o, QStringLiteral("bold"), false);
        f.italic = boolean(where, o, QStringLiteral("italic"), false);
        f.letterSpacing = number(where, o, QStringLiteral("letterSpacing"), 100.0);
        return f;
    }

    // Builds one horizontal flag and one vertical flag. For example, {"align": "right"} with no
    // "valign" gives AlignRight | AlignVCenter.
    Qt::Alignment alignment(const QString& where, const QJsonObject& o) {
        Qt::Alignment a;
        const QString h = string(where, o, QStringLiteral("align"), QStringLiteral("left"));
        if (h == QLatin1String("left"))
            a |= Qt::AlignLeft;
        else if (h == QLatin1String("center"))
            a |= Qt::AlignHCenter;
        else if (h == QLatin1String("right"))
            a |= Qt::AlignRight;
        else
            fail(where, QStringLiteral("“align”应为 left、center 或 right"));
        const QString v = string(where, o, QStringLiteral("valign"), QStringLiteral("middle"));
        if (v == QLatin1String("top"))
            a |= Qt::AlignTop;
        else if (v == QLatin1String("middle"))
            a |= Qt::AlignVCenter;
        else if (v == QLatin1String("bottom"))
            a |= Qt::AlignBottom;
        else
            fail(where, QStringLiteral("“valign”应为 top、middle 或 bottom"));
        return a;
    }

    ReportItem item(const QString& where, const QJsonObject& o) {
        ReportItem item;
        // Name and type are both required, but their presence here says nothing about the name
        // being non-blank; checkItem tests that.
        item.name = string(where, o, QStringLiteral("name"), QString(), true);
        const QString type = string(where, o, QStringLiteral("type"), QString(), true);
        bool known = false;
        // The loop does not stop at a match; the names in the table are distinct, so at most one
        // row matches.
        for (const auto& k : kKindNames) {
            if (type == QLatin1String(k.name)) {
                item.kind = k.kind;
                known = true;
            }
        }
        // When the name or type has already failed, the item is still read as a text item. The
        // earlier fault is the one kept, so nothing read for it is used.
        if (!known && !failed()) {
            fail(where, QStringLiteral("未知的项目类型“%1”").arg(type));
            return item;
        }
        // The keys allowed depend on version and kind. "locked" is accepted only from version 2
        // and "shows" only from version 3, so a version-1 file holding "locked" is refused as
        // having an unknown property, in line with formatVersionFor.
        QStringList allowed = {QStringLiteral("name"),   QStringLiteral("type"),  QStringLiteral("x"),
                               QStringLiteral("y"),      QStringLiteral("width"), QStringLiteral("height"),
                               QStringLiteral("visible")};
        if (m_version >= 2)
            allowed << QStringLiteral("locked");
        if (m_version >= 3)
            allowed << QStringLiteral("shows");
        if (isTextKind(item.kind))
            allowed << QStringLiteral("text") << QStringLiteral("font") << QStringLiteral("align")
                    << QStringLiteral("valign") << QStringLiteral("shrinkToFit") << QStringLiteral("glyphs")
                    << QStringLiteral("color");
        if (item.kind == ItemKind::Line || item.kind == ItemKind::Rectangle)
            allowed << QStringLiteral("lineWidth") << QStringLiteral("color");
        if (item.kind == ItemKind::Rectangle)
            allowed << QStringLiteral("fill");
        if (item.kind == ItemKind::Picture)
            allowed << QStringLiteral("svg") << QStringLiteral("png");
        if (item.kind == ItemKind::Barcode)
            allowed << QStringLiteral("text") << QStringLiteral("errorCorrection") << QStringLiteral("color");
        onlyKeys(where, o, allowed);

        // All four numbers are required. A negative width or height is refused later by checkItem
        // for every kind except lines.
        item.rectMm = QRectF(number(where, o, QStringLiteral("x"), 0, true),
                             number(where, o, QStringLiteral("y"), 0, true),
                             number(where, o, QStringLiteral("width"), 0, true),
                             number(where, o, QStringLiteral("height"), 0, true));
        item.visible = boolean(where, o, QStringLiteral("visible"), true);
        // These keys are read for every kind, but onlyKeys has already refused them where they are
        // not allowed. For such a kind the key is absent here, and the default stays.
        item.locked = boolean(where, o, QStringLiteral("locked"), false);
        item.shows = string(where, o, QStringLiteral("shows"), QString());
        item.text = string(where, o, QStringLiteral("text"), QString());
        // A picture may not carry "color", so its colour stays the default black.
        item.color = color(where, o, QStringLiteral("color"), item.color);
        if (isTextKind(item.kind)) {
            item.font = font(where, object(where, o, QStringLiteral("font"), true));
            item.alignment = alignment(where, o);
            item.shrinkToFit = boolean(where, o, QStringLiteral("shrinkToFit"), true);
            // A glyph pair whose value is not a string is a fault, yet it is still appended with
            // an empty replacement; the stored fault makes the whole read fail.
            const QJsonObject glyphs = object(where, o, QStringLiteral("glyphs"), false);
            for (auto it = glyphs.begin(); it != glyphs.end(); ++it) {
                if (!it.value().isString())
                    fail(where, QStringLiteral("“glyphs”的值应为文字"));
                item.glyphs.append({it.key(), it.value().toString()});
            }
        }
        item.lineWidthMm = number(where, o, QStringLiteral("lineWidth"), item.lineWidthMm);
        // Set only when the key is present, so a rectangle without "fill" keeps an invalid colour
        // and stays unfilled.
        if (o.contains(QStringLiteral("fill")))
            item.fillColor = color(where, o, QStringLiteral("fill"), QColor());
        if (item.kind == ItemKind::Picture) {
            const bool svg = o.contains(QStringLiteral("svg"));
            const bool png = o.contains(QStringLiteral("png"));
            // Both keys present, or neither, is refused.
            if (svg == png) {
                fail(where, QStringLiteral("图片项目须有且只有“svg”或“png”之一"));
            } else if (svg) {
                item.pictureFormat = QStringLiteral("svg");
                item.pictureData = string(where, o, QStringLiteral("svg"), QString()).toUtf8();
            } else {
                item.pictureFormat = QStringLiteral("png");
                item.pictureData =
                    QByteArray::fromBase64(string(where, o, QStringLiteral("png"), QString()).toLatin1());
            }
        }
        // The level is upper-cased, so "h" reads as "H". checkItem later refuses any level other
        // than L, M, Q or H.
        if (item.kind == ItemKind::Barcode)
            item.barcodeLevel =
                string(where, o, QStringLiteral("errorCorrection"), item.barcodeLevel).toUpper();
        return item;
    }

    // The underlay needs exactly one of "png" and "jpeg", and the key present names the format.
    // Opacity may be left out and then keeps 0.5.
    Underlay underlay(const QString& where, const QJsonObject& o) {
        onlyKeys(where, o,
                 {QStringLiteral("png"), QStringLiteral("jpeg"), QStringLiteral("x"), QStringLiteral("y"),
                  QStringLiteral("width"), QStringLiteral("height"), QStringLiteral("opacity")});
        Underlay u;
        const bool png = o.contains(QStringLiteral("png"));
        if (png == o.contains(QStringLiteral("jpeg"))) {
            fail(where, QStringLiteral("须有且只有“png”或“jpeg”之一"));
            return u;
        }
        u.format = png ? QStringLiteral("png") : QStringLiteral("jpeg");
        u.imageData = QByteArray::fromBase64(string(where, o, u.format, QString()).toLatin1());
        u.rectMm = QRectF(number(where, o, QStringLiteral("x"), 0, true),
                          number(where, o, QStringLiteral("y"), 0, true),
                          number(where, o, QStringLiteral("width"), 0, true),
                          number(where, o, QStringLiteral("height"), 0, true));
        u.opacity = number(where, o, QStringLiteral("opacity"), u.opacity);
        return u;
    }

    DetailBand detail(const QString& where, const QJsonObject& o) {
        onlyKeys(where, o,
                 {QStringLiteral("top"), QStringLiteral("bottom"), QStringLiteral("rowHeight"),
                  QStringLiteral("padding"), QStringLiteral("grid"), QStringLiteral("lineWidth"),
                  QStringLiteral("lineColor"), QStringLiteral("color"), QStringLiteral("columns")});
        DetailBand d;
        // Top, bottom and row height are required. How they relate to each other and to the page
        // is tested by checkDetail.
        d.topMm = number(where, o, QStringLiteral("top"), 0, true);
        d.bottomMm = number(where, o, QStringLiteral("bottom"), 0, true);
        d.rowHeightMm = number(where, o, QStringLiteral("rowHeight"), 0, true);
        d.paddingMm = number(where, o, QStringLiteral("padding"), d.paddingMm);
        d.grid = boolean(where, o, QStringLiteral("grid"), true);
        d.lineWidthMm = number(where, o, QStringLiteral("lineWidth"), d.lineWidthMm);
        d.lineColor = color(where, o, QStringLiteral("lineColor"), d.lineColor);
        d.color = color(where, o, QStringLiteral("color"), d.color);
        const QJsonValue columns = o.value(QStringLiteral("columns"));
        // A missing "columns" key is also refused here, since an undefined value is not an array.
        if (!columns.isArray()) {
            fail(where, QStringLiteral("“columns”应为数组"));
            return d;
        }
        const QJsonArray array = columns.toArray();
        for (int i = 0; i < array.size(); ++i) {
            // Columns are named by their position counted from 1, so the third is placed as the
            // band's place followed by 第3列.
            const QString at = where + QStringLiteral("第%1列").arg(i + 1);
            if (!array.at(i).isObject()) {
                fail(at, QStringLiteral("应为对象"));
                // The loop goes on after a non-object column, but since only the first fault is
                // kept, nothing later changes the message.
                continue;
            }
            const QJsonObject c = array.at(i).toObject();
            onlyKeys(at, c,
                     {QStringLiteral("field"), QStringLiteral("x"), QStringLiteral("width"),
                      QStringLiteral("font"), QStringLiteral("align"), QStringLiteral("valign")});
            DetailColumn col;
            col.field = string(at, c, QStringLiteral("field"), QString(), true);
            col.xMm = number(at, c, QStringLiteral("x"), 0, true);
            col.widthMm = number(at, c, QStringLiteral("width"), 0, true);
            col.font = font(at, object(at, c, QStringLiteral("font"), true));
            col.alignment = alignment(at, c);
            d.columns.append(col);
        }
        return d;
    }

private:
    QString* m_error;
    int m_version;
    bool m_failed = false;
};

// Counts from 1 and adds the name in brackets when it is known. For example, index 2 named "total"
// becomes 第3项（total）.
QString itemPlace(int index, const QString& name) {
    return name.isEmpty() ? QStringLiteral("第%1项").arg(index + 1)
                          : QStringLiteral("第%1项（%2）").arg(index + 1).arg(name);
}

// The tests are written negated so that a NaN size or spacing, for which every comparison is
// false, is refused too.
QString checkFont(const FontSpec& f) {
    if (!(f.pointSize >= 1 && f.pointSize <= 500))
        return QStringLiteral("字号应在 1 到 500 磅之间");
    if (!(f.letterSpacing >= 10 && f.letterSpacing <= 1000))
        return QStringLiteral("字距应在 10% 到 1000% 之间");
    return {};
}

// isfinite refuses NaN and infinities, which the plain comparisons alone would let through or
// miss.
bool inRange(double v, double lo, double hi) {
    return std::isfinite(v) && v >= lo && v <= hi;
}

QString tooLong(const QString& what) {
    return QStringLiteral("%1过长（上限 %2 个字符）").arg(what).arg(kMaxTextLength);
}

// Returns only the first fault, in the order below. The name and length checks run before the
// geometry checks, and picture parsing runs last because it is the most costly.
QString checkItem(const ReportItem& item, const QSizeF& page) {
    if (item.name.trimmed().isEmpty())
        return QStringLiteral("项目名称不能为空");
    if (item.name.size() > kMaxTextLength)
        return tooLong(QStringLiteral("项目名称"));
    if (item.text.size() > kMaxTextLength)
        return tooLong(QStringLiteral("文字"));
    const QRectF& r = item.rectMm;
    // The reach is twice the longer page side. On a 210×297 mm page it is 594, so x, y, width and
    // height must each lie between −594 and 594.
    const double reach = 2 * std::max(page.width(), page.height());
    if (!inRange(r.x(), -reach, reach) || !inRange(r.y(), -reach, reach) ||
        !inRange(r.width(), -reach, reach) || !inRange(r.height(), -reach, reach))
        return QStringLiteral("位置或大小超出页面范围");
    // Only a line may have a negative size, because it runs from the box's top-left corner to its
    // bottom-right corner.
    if (item.kind != ItemKind::Line && (r.width() < 0 || r.height() < 0))
        return QStringLiteral("宽度和高度不能为负数");
    if (isTextKind(item.kind)) {
        const QString fontFault = checkFont(item.font);
        if (!fontFault.isEmpty())
            return fontFault;
        if (item.glyphs.size() > kMaxGlyphSubstitutes)
            return QStringLiteral("字符替换过多（上限 %1 条）").arg(kMaxGlyphSubstitutes);
        // Each pair that lengthens its match multiplies the bound by to/from. For example,
        // "$"→"USD" gives ×3 and "a"→"ab" gives ×2, so 6 in all; pairs that shorten count as 1.
        // Because each pair works on the previous pair's output, this product bounds how long
        // withGlyphs can make a text.
        double expansion = 1;
        for (const auto& g : item.glyphs) {
            // An empty "from" is refused here, before it could divide by zero in the ratio.
            if (g.from.isEmpty())
                return QStringLiteral("替换字符不能为空");
            expansion *= std::max(1.0, double(g.to.size()) / double(g.from.size()));
        }
        if (expansion > kMaxGlyphExpansion)
            return QStringLiteral("字符替换使文字变长过多（上限 %1 倍）").arg(kMaxGlyphExpansion);
    }
    if (!item.color.isValid())
        return QStringLiteral("颜色无效");
    // The width is tested only for lines and rectangles, the two kinds that draw with it.
    if ((item.kind == ItemKind::Line || item.kind == ItemKind::Rectangle) &&
        !inRange(item.lineWidthMm, 0, 50))
        return QStringLiteral("线宽应在 0 到 50 毫米之间");
    if (item.kind == ItemKind::Picture) {
        if (item.pictureFormat == QLatin1String("svg")) {
            // The bounds first: parsing for the renderer is what a hostile picture would make slow.
            if (Status s = checkSvgPicture(item.pictureData); !s)
                return s.error();
            // Parsed fully after the bounds check, so a picture that passes the bounds but cannot
            // be read is still refused before it reaches a renderer.
            QSvgRenderer svg(item.pictureData);
            if (!svg.isValid())
                return QStringLiteral("SVG 图片无法解析");
        } else if (item.pictureFormat == QLatin1String("png")) {
            if (Status s = checkRasterPicture(item.pictureData, "PNG"); !s)
                return s.error();
            QImage image;
            if (!image.loadFromData(item.pictureData, "PNG"))
                return QStringLiteral("PNG 图片无法解析");
        } else {
            return QStringLiteral("图片格式应为 svg 或 png");
        }
    }
    // The match is exact and case-sensitive; the reader upper-cases the level, but a template
    // built in code must already use capitals.
    if (item.kind == ItemKind::Barcode &&
        !QStringList{QStringLiteral("L"), QStringLiteral("M"), QStringLiteral("Q"), QStringLiteral("H")}
             .contains(item.barcodeLevel))
        return QStringLiteral("二维码纠错等级应为 L、M、Q 或 H");
    return {};
}

QString checkDetail(const DetailBand& d, const QSizeF& page) {
    const QString where = QStringLiteral("明细区：");
    // Both bounds must lie within the page height, with the bottom strictly below the top.
    if (!inRange(d.topMm, 0, page.height()) || !inRange(d.bottomMm, 0, page.height()) ||
        d.bottomMm <= d.topMm)
        return where + QStringLiteral("上下边界应在页面之内且下边界低于上边界");
    // A row height no greater than the band's height ensures rowsPerPage gives at least 1 for any
    // band that passes.
    if (!inRange(d.rowHeightMm, 0.5, d.bottomMm - d.topMm))
        return where + QStringLiteral("行高应至少 0.5 毫米且不超过明细区高度");
    // The padding may take up to the whole row height. The line width follows the same 0 to 50 mm
    // rule as items.
    if (!inRange(d.paddingMm, 0, d.rowHeightMm) || !inRange(d.lineWidthMm, 0, 50))
        return where + QStringLiteral("边距或线宽无效");
    if (!d.lineColor.isValid() || !d.color.isValid())
        return where + QStringLiteral("颜色无效");
    if (d.columns.isEmpty())
        return where + QStringLiteral("至少需要一列");
    if (d.columns.size() > kMaxDetailColumns)
        return where + QStringLiteral("列数过多（上限 %1 列）").arg(kMaxDetailColumns);
    for (int i = 0; i < d.columns.size(); ++i) {
        const DetailColumn& c = d.columns.at(i);
        const QString at = where + QStringLiteral("第%1列：").arg(i + 1);
        if (c.field.trimmed().isEmpty())
            return at + QStringLiteral("字段名不能为空");
        if (c.field.size() > kMaxTextLength)
            return at + tooLong(QStringLiteral("字段名"));
        // Each column must end within the page. On a 210 mm page, a column at x = 200 may be at
        // most 10 mm wide.
        if (!inRange(c.xMm, 0, page.width()) || !inRange(c.widthMm, 0.1, page.width() - c.xMm))
            return at + QStringLiteral("位置或宽度超出页面");
        const QString fontFault = checkFont(c.font);
        if (!fontFault.isEmpty())
            return at + fontFault;
    }
    return {};
}

QString checkUnderlay(const Underlay& u, const QSizeF& page) {
    // The position uses the same reach as items. The size must be at least 1 mm on each side, so
    // the scan cannot be collapsed to nothing.
    const double reach = 2 * std::max(page.width(), page.height());
    const QRectF& r = u.rectMm;
    if (!inRange(r.x(), -reach, reach) || !inRange(r.y(), -reach, reach) || !inRange(r.width(), 1, reach) ||
        !inRange(r.height(), 1, reach))
        return QStringLiteral("位置或大小超出页面范围");
    if (!inRange(u.opacity, 0, 1))
        return QStringLiteral("不透明度应在 0 到 1 之间");
    // Maps the stored format to the format name checkRasterPicture is given; any other stored
    // format is refused.
    const char* format = u.format == QLatin1String("png")    ? "PNG"
                         : u.format == QLatin1String("jpeg") ? "JPEG"
                                                             : nullptr;
    if (!format)
        return QStringLiteral("图片格式应为 png 或 jpeg");
    if (Status s = checkRasterPicture(u.imageData, format); !s)
        return s.error();
    return {};
}

// The first fault of the template, or empty text when sound.
QString templateFault(const ReportTemplate& tpl) {
    // Checks run from the cheapest to the most costly: page size, title, item count, total text,
    // then each item in order, the underlay, and the detail band last.
    if (!inRange(tpl.pageSizeMm.width(), 10, 5000) || !inRange(tpl.pageSizeMm.height(), 10, 5000))
        return QStringLiteral("页面大小应在 10 到 5000 毫米之间");
    if (tpl.title.size() > kMaxTextLength)
        return tooLong(QStringLiteral("标题"));
    if (tpl.items.size() > kMaxItems)
        return QStringLiteral("项目过多（上限 %1 项）").arg(kMaxItems);
    // The total counts the title and every item's text, but not names or field names, which are
    // limited one by one.
    qsizetype totalText = tpl.title.size();
    for (const ReportItem& item : tpl.items)
        totalText += item.text.size();
    if (totalText > kMaxTemplateText)
        return QStringLiteral("文字总量过多（上限 %1 个字符）").arg(kMaxTemplateText);
    QSet<QString> names;
    for (int i = 0; i < tpl.items.size(); ++i) {
        const ReportItem& item = tpl.items.at(i);
        const QString fault = checkItem(item, tpl.pageSizeMm);
        if (!fault.isEmpty())
            return itemPlace(i, item.name) + QStringLiteral("：") + fault;
        // Checked after the item's own checks, so a blank name is reported as blank rather than as
        // duplicated. Names are compared exactly, so "A" and "A " are distinct.
        if (names.contains(item.name))
            return itemPlace(i, item.name) + QStringLiteral("：项目名称重复");
        names.insert(item.name);
    }
    if (tpl.underlay) {
        if (const QString fault = checkUnderlay(*tpl.underlay, tpl.pageSizeMm); !fault.isEmpty())
            return QStringLiteral("底图：") + fault;
    }
    // The detail band is checked last, and its result, empty or not, is returned directly.
    if (tpl.detail)
        return checkDetail(*tpl.detail, tpl.pageSizeMm);
    return {};
}

} // namespace

Status checkTemplate(const ReportTemplate& tpl) {
    // Every fault found is returned as ErrorKind::Refused, with the place and fault text from
    // templateFault.
    if (QString fault = templateFault(tpl); !fault.isEmpty())
        return Status::failure(ErrorKind::Refused, std::move(fault));
    return Status::success();
}

// The format name and version are always written, as are the page and the items array, even when
// empty, because the reader requires them. The version comes from formatVersionFor, so it may be
// lower than kTemplateFormatVersion.
QByteArray templateToJson(const ReportTemplate& tpl) {
    QJsonObject root;
    root.insert(QStringLiteral("format"), kTemplateFormatName);
    root.insert(QStringLiteral("formatVersion"), formatVersionFor(tpl));
    if (!tpl.title.isEmpty())
        root.insert(QStringLiteral("title"), tpl.title);
    QJsonObject page;
    page.insert(QStringLiteral("width"), tpl.pageSizeMm.width());
    page.insert(QStringLiteral("height"), tpl.pageSizeMm.height());
    root.insert(QStringLiteral("page"), page);
    QJsonArray items;
    for (const auto& item : tpl.items)
        items.append(itemToJson(item));
    root.insert(QStringLiteral("items"), items);
    if (tpl.detail)
        root.insert(QStringLiteral("detail"), detailToJson(*tpl.detail));
    if (tpl.underlay)
        root.insert(QStringLiteral("underlay"), underlayToJson(*tpl.underlay));
    return QJsonDocument(root).toJson(QJsonDocument::Indented);
}

Result<ReportTemplate> templateFromJson(const QByteArray& json) {
    QJsonParseError parseError;
    const QJsonDocument doc = QJsonDocument::fromJson(json, &parseError);
    // A syntax fault is reported with the byte offset where parsing stopped.
    if (parseError.error != QJsonParseError::NoError)
        return Status::failure(QStringLiteral("不是有效的 JSON 文本（第 %1 个字节：%2）")
                                   .arg(parseError.offset)
                                   .arg(parseError.errorString()));
    if (!doc.isObject())
        return Status::failure(QStringLiteral("不是模板文件"));
    const QJsonObject root = doc.object();
    QString error;
    // A missing or non-string format gives an empty string, which never matches, so the file is
    // refused as not a template.
    if (root.value(QStringLiteral("format")).toString() != kTemplateFormatName)
        return Status::failure(QStringLiteral("不是模板文件"));
    // Only an exact small whole number: 1e300 or 2^32 + 1 must not pass for a version we know.
    const QJsonValue version = root.value(QStringLiteral("formatVersion"));
    // A version that is not a number reads as −1 and is refused. 2.5 fails the whole-number test,
    // and 0 fails the lower bound.
    const double number = version.toDouble(-1);
    if (!version.isDouble() || number != std::floor(number) || number < 1 || number > 1000)
        return Status::failure(QStringLiteral("不支持的模板格式版本"));
    // A whole version newer than this program's own is refused with a message naming both
    // versions, instead of being read with keys it does not know.
    if (int(number) > kTemplateFormatVersion)
        return Status::failure(QStringLiteral("模板格式版本 %1 比本程序支持的版本 %2 新，请升级程序")
                                   .arg(int(number))
                                   .arg(kTemplateFormatVersion));
    // From here on, faults are collected by the reader, and only the first is returned, at the
    // end.
    Reader in(&error, int(number));
    QStringList rootKeys = {QStringLiteral("format"), QStringLiteral("formatVersion"),
                            QStringLiteral("title"),  QStringLiteral("page"),
                            QStringLiteral("items"),  QStringLiteral("detail")};
    // "underlay" is accepted at the root only from version 2, which matches what formatVersionFor
    // writes.
    if (number >= 2)
        rootKeys << QStringLiteral("underlay");
    in.onlyKeys(QString(), root, rootKeys);
    // The item count is tested before any item is read, so an oversized array is refused before
    // its items are parsed. A non-array counts as 0 here and is refused just below.
    if (const QJsonValue items = root.value(QStringLiteral("items")); items.toArray().size() > kMaxItems)
        return Status::failure(QStringLiteral("项目过多（上限 %1 项）").arg(kMaxItems));

    ReportTemplate tpl;
    tpl.title = in.string(QString(), root, QStringLiteral("title"), QString());
    const QString pageWhere = QStringLiteral("页面");
    const QJsonObject page = in.object(pageWhere, root, QStringLiteral("page"), true);
    in.onlyKeys(pageWhere, page, {QStringLiteral("width"), QStringLiteral("height")});
    tpl.pageSizeMm = QSizeF(in.number(pageWhere, page, QStringLiteral("width"), 0, true),
                            in.number(pageWhere, page, QStringLiteral("height"), 0, true));
    const QJsonValue items = root.value(QStringLiteral("items"));
    if (!items.isArray())
        in.fail(QString(), QStringLiteral("“items”应为数组"));
    const QJsonArray array = items.toArray();
    // Reading stops at the first fault, so items after a faulty one are not parsed at all.
    for (int i = 0; i < array.size() && !in.failed(); ++i) {
        // Converted before the type test so that the place can carry the item's name. A non-object
        // yields an empty object, and so a place without a name.
        const QJsonObject o = array.at(i).toObject();
        const QString where = itemPlace(i, o.value(QStringLiteral("name")).toString());
        if (!array.at(i).isObject()) {
            in.fail(where, QStringLiteral("应为对象"));
            break;
        }
        tpl.items.append(in.item(where, o));
    }
    // The detail band is read only when its key is present. A present but non-object value is
    // refused by object().
    if (root.contains(QStringLiteral("detail"))) {
        const QString where = QStringLiteral("明细区");
        tpl.detail = in.detail(where, in.object(where, root, QStringLiteral("detail"), true));
    }
    if (root.contains(QStringLiteral("underlay"))) {
        const QString where = QStringLiteral("底图");
        tpl.underlay = in.underlay(where, in.object(where, root, QStringLiteral("underlay"), true));
    }
    // Reader faults are returned before the limits are tested, so the message names a fault of the
    // text itself first.
    if (in.failed())
        return Status::failure(error);
    // A template that reads cleanly must still pass the same limits as checkTemplate before it is
    // returned.
    if (Status s = checkTemplate(tpl); !s)
        return s;
    return tpl;
}

} // namespace report
