#pragma once

#include "report/reporttemplate.h"

#include <QByteArray>
#include <QString>
#include <optional>

// Templates as UTF-8 JSON text: readable, diffable, and checked in full before anyone uses them.
namespace report {

inline constexpr int kTemplateFormatVersion = 1;
inline const QString kTemplateFormatName = QStringLiteral("hemlun-report");

// The JSON text of a template; values equal to their defaults are left out.
QByteArray templateToJson(const ReportTemplate& tpl);

// Parses and checks a whole template; on any fault returns nothing and sets `error` to a short
// Chinese reason naming the item concerned.
std::optional<ReportTemplate> templateFromJson(const QByteArray& json, QString* error);

// The faults of a template held in memory (the same rules the reader applies), or "" when sound.
QString checkTemplate(const ReportTemplate& tpl);

} // namespace report
