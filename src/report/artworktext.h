#pragma once

#include <QByteArray>
#include <QColor>
#include <QPointF>
#include <QRectF>
#include <QString>
#include <QVector>

// Form artwork comes as SVG. Its captions, drawn by the SVG renderer, reach a PDF as glyph
// outlines: a megabyte of paths per page that is slow to write and cannot be searched. The plain
// captions are therefore taken out of the SVG and set as real text by the renderer; whatever this
// reader does not fully understand stays in the SVG and is drawn as before.
namespace report {

struct ArtworkCaption {
    QPointF baseline;                     // in the artwork's own units (its viewBox)
    Qt::Alignment anchor = Qt::AlignLeft; // which end of the text `baseline` is: left, centre, right
    QString text;
    QString family;
    double size = 0; // em height in the artwork's units
    bool bold = false;
    bool italic = false;
    QColor color = Qt::black;
};

struct SplitArtwork {
    QByteArray shapes; // the SVG without the captions taken out
    QRectF viewBox;    // empty when nothing was taken out
    QVector<ArtworkCaption> captions;
};

// Takes out the captions that are plain `<text>` children of the root, with no attributes other than
// position, face, size, weight, style, anchor and fill, and no markup inside.
SplitArtwork splitArtworkCaptions(const QByteArray& svg);

} // namespace report
