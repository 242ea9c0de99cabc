#pragma once

#include "base/result.h"
#include "report/reporttemplate.h"

#include <QByteArray>
#include <QString>
#include <optional>

// Templates as UTF-8 JSON text: readable, diffable, and checked in full before anyone uses them.
namespace report {

// Version 2 adds what only the designer uses (locked items, the scan shown behind the items); a
// template without them is still written as version 1, which every release reads.
inline constexpr int kTemplateFormatVersion = 3;
inline const QString kTemplateFormatName = QStringLiteral("hemlun-report");

// Bounds on what a template may ask for, checked whenever one is read or saved, so that no template
// can make printing slow or huge (pictures are bounded in report/picturecheck.h). Each is far above
// what a form needs: the default invoice templates have about 100 items, texts of a few
// characters and one "$" → "¥" substitution.
inline constexpr int kMaxItems = 1000;
// Characters of an item's text, a name, a detail field or the title.
inline constexpr int kMaxTextLength = 1000;
// Characters of all item texts together: every text may be laid out again and again while it is
// shrunk to fit its box, and this keeps the worst page under a second.
inline constexpr int kMaxTemplateText = 10000;
inline constexpr int kMaxDetailColumns = 100;
// Glyph substitutions of one item, and how much longer they may make a text: they are applied one
// after another, so each may lengthen what the ones before produced. The bound is the product of
// max(1, replacement length / replaced length) over the item's substitutions.
inline constexpr int kMaxGlyphSubstitutes = 16;
inline constexpr int kMaxGlyphExpansion = 4;

// The JSON text of a template; values equal to their defaults are left out.
QByteArray templateToJson(const ReportTemplate& tpl);

// Parses and checks a whole template; any fault fails with a short Chinese reason naming the item
// concerned, or the bound exceeded.
Result<ReportTemplate> templateFromJson(const QByteArray& json);

// Whether a template held in memory keeps the rules the reader applies; refused with the first
// fault, in a short Chinese reason naming the item concerned, when not.
Status checkTemplate(const ReportTemplate& tpl);

} // namespace report
