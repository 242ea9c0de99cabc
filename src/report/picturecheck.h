#pragma once

#include "base/result.h"

#include <QByteArray>
#include <QString>

// What a picture inside a template may hold. Templates travel between offices, so a picture is
// embedded data only, and it is bounded so that any template accepted renders at once.
namespace report {

// Elements of an SVG picture, counting each <use> as the elements it repeats: the form artwork of
// the default templates has about 60, a detailed scanned-and-traced form a few thousand.
inline constexpr int kMaxSvgElements = 10000;
// Levels of nesting in an SVG picture, through <use> as well: real artwork nests a handful.
inline constexpr int kMaxSvgDepth = 64;
// Pixels of a PNG or JPEG picture (also one inside an SVG): a 240 × 140 mm form scanned at 350 dpi
// has about 6.5 million; at this bound decoding and painting stay well under a second.
inline constexpr qint64 kMaxPicturePixels = 8 * 1000 * 1000;
// Characters of text in an SVG picture: the captions of a form come to a few hundred. Each glyph is
// drawn as its outline, so text is what makes a picture slow to print and large in a PDF.
inline constexpr int kMaxSvgTextCharacters = 10000;

// Whether the SVG text may be a template picture; refused, with the reason, for an entity
// declaration, a reference to a file or an address (href, xlink:href or url() other than "#id"
// within the picture, or an embedded PNG, JPEG or GIF as a data: address), a <use> that refers to
// itself, more than kMaxSvgElements elements once every <use> is expanded, an embedded image too
// large, more than kMaxSvgTextCharacters characters of text, or a font size larger than the picture
// itself (its viewBox, else its width and height).
Status checkSvgPicture(const QByteArray& svg);

// Whether encoded raster image bytes may be a template picture; refused, with the reason, when not
// readable as `format` or larger than kMaxPicturePixels.
Status checkRasterPicture(const QByteArray& bytes, const char* format);

} // namespace report
