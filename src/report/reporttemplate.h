#pragma once

#include <QByteArray>
#include <QColor>
#include <QRectF>
#include <QSizeF>
#include <QString>
#include <QVector>
#include <optional>

// The model of a report template: a page in millimetres holding named items and, for lists, one
// detail band. It knows nothing of what is printed on it; jobs fill items by name.
namespace report {

enum class ItemKind { Text, Memo, Label, Picture, Barcode, Line, Rectangle };

struct FontSpec {
    QString family;
    double pointSize = 9.0; // points, so text keeps its size on every device
    bool bold = false;
    bool italic = false;
    double letterSpacing = 100.0; // percent of the normal advance

    bool operator==(const FontSpec& o) const {
        return family == o.family && pointSize == o.pointSize && bold == o.bold && italic == o.italic &&
               letterSpacing == o.letterSpacing;
    }
    bool operator!=(const FontSpec& o) const { return !(*this == o); }
};

// One glyph shown in place of another, for faces that draw a sign at another code point (a
// currency face that draws "¥" where the text holds "$").
struct GlyphSubstitute {
    QString from;
    QString to;
    bool operator==(const GlyphSubstitute& o) const { return from == o.from && to == o.to; }
};

struct ReportItem {
    QString name;
    // A copy of another item prints what is filled into that one: its name. Empty: the item is
    // filled by its own name.
    QString shows;
    ItemKind kind = ItemKind::Text;
    // Box in millimetres from the page's top-left corner. A line runs from the box's top-left to
    // its bottom-right corner, so width or height may be zero or negative for a line.
    QRectF rectMm;
    QString text; // text, memo, label: what is printed; barcode: what is encoded
    FontSpec font;
    Qt::Alignment alignment = Qt::AlignLeft | Qt::AlignVCenter;
    QColor color = Qt::black;
    bool visible = true;
    bool shrinkToFit = true; // too long text is set smaller instead of being cut off
    QVector<GlyphSubstitute> glyphs;
    double lineWidthMm = 0.2;                   // line, rectangle
    QColor fillColor;                           // rectangle; invalid means not filled
    QByteArray pictureData;                     // picture: SVG text or PNG bytes
    QString pictureFormat;                      // "svg" or "png"
    QString barcodeLevel = QStringLiteral("M"); // QR error correction: L, M, Q or H
    bool locked = false;                        // design only: the designer does not move or resize it

    // The name values are filled in under for this item.
    const QString& filledAs() const { return shows.isEmpty() ? name : shows; }

    bool operator==(const ReportItem& o) const;
    bool operator!=(const ReportItem& o) const { return !(*this == o); }
};

struct DetailColumn {
    QString field; // the name of the row value printed in this column
    double xMm = 0;
    double widthMm = 0;
    FontSpec font;
    Qt::Alignment alignment = Qt::AlignLeft | Qt::AlignVCenter;

    bool operator==(const DetailColumn& o) const {
        return field == o.field && xMm == o.xMm && widthMm == o.widthMm && font == o.font &&
               alignment == o.alignment;
    }
};

// Rows are printed one below another from topMm while they fit above bottomMm, then continue on
// the next page; every page repeats the template's items around them.
struct DetailBand {
    double topMm = 0;
    double bottomMm = 0;
    double rowHeightMm = 5;
    double paddingMm = 1; // inner space between a cell's border and its text
    bool grid = true;     // draw the cell borders
    double lineWidthMm = 0.2;
    QColor lineColor = Qt::black;
    QColor color = Qt::black;
    QVector<DetailColumn> columns;

    int rowsPerPage() const;
    bool operator==(const DetailBand& o) const;
};

// A scan of the real stock shown behind the items while designing, so that they can be placed on
// it. It belongs to the design only: nothing prints it.
struct Underlay {
    QByteArray imageData; // PNG or JPEG bytes, kept in the template itself
    QString format;       // "png" or "jpeg"
    QRectF rectMm;        // where the scan lies on the page
    double opacity = 0.5; // 0 (unseen) to 1

    bool operator==(const Underlay& o) const {
        return imageData == o.imageData && format == o.format && rectMm == o.rectMm && opacity == o.opacity;
    }
    bool operator!=(const Underlay& o) const { return !(*this == o); }
};

struct ReportTemplate {
    QString title;
    QSizeF pageSizeMm;
    QVector<ReportItem> items;
    std::optional<DetailBand> detail;
    std::optional<Underlay> underlay;

    int indexOf(const QString& name) const;
    bool operator==(const ReportTemplate& o) const;
    bool operator!=(const ReportTemplate& o) const { return !(*this == o); }
};

} // namespace report
