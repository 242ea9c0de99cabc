#pragma once

#include "report/reporttemplate.h"

#include <QByteArray>
#include <QFont>
#include <QString>

// Templates name faces that may not be installed here (the number faces of the invoice stock, the
// usual Chinese faces of other systems). The stock's number faces have a face chosen for their role
// (Nimbus Mono PS for Quenmar-ShuiPiaoHao, Nimbus Sans Narrow for Quenmar-KaMian), used without
// telling. Any other face is replaced by an installed face that looks alike, and the caller is told,
// so that nothing silently prints in a fallback face that lacks Chinese.
// Chinese on paper and in PDFs takes faces whose glyphs each stand for one character only
// (WenQuanYi Micro Hei for sans, AR PL UMing for serif), so that a PDF's text reads back exactly
// as printed; a template naming a face that shares glyphs with radical forms (Noto CJK) is set in
// the matching one of those.
namespace report {

struct ResolvedFamily {
    QString family;
    bool substituted = false; // a makeshift for a face not installed, which the operator is told of
};

// The installed face to use for `requested`; an empty name means the default face for Chinese text.
ResolvedFamily resolveFamily(const QString& requested);

// The face used when a template names none.
QString defaultFamily();

// `svg` with the faces that share glyphs with radical forms replaced by paper faces, for artwork
// whose captions are real text.
QByteArray svgWithPaperFaces(const QByteArray& svg);

// A font for `fontSpec` (with `family` already resolved), sized in points so that it keeps its size on
// every device, and without hinting so that text measures alike at every resolution.
QFont makeFont(const FontSpec& fontSpec, const QString& family, double pointSize);

} // namespace report
