#pragma once

#include "report/reporttemplate.h"

#include <QFont>
#include <QString>

// Templates name faces that may not be installed here (the number faces of the invoice stock, the
// usual Chinese faces of other systems). Each is replaced by an installed face that looks alike,
// and the caller is told, so that nothing silently prints in a fallback face that lacks Chinese.
namespace report {

struct ResolvedFamily {
    QString family;
    bool substituted = false;
};

// The installed face to use for `requested`; an empty name means the default face for Chinese text.
ResolvedFamily resolveFamily(const QString& requested);

// The face used when a template names none.
QString defaultFamily();

// A font for `fontSpec` (with `family` already resolved), sized in points so that it keeps its size on
// every device, and without hinting so that text measures alike at every resolution.
QFont makeFont(const FontSpec& fontSpec, const QString& family, double pointSize);

} // namespace report
