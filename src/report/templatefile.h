#pragma once

#include "report/reporttemplate.h"

#include <QString>
#include <optional>

// Template files on disk. Every message names the file, so an operator knows which one to mend.
namespace report {

// Reads and checks the whole file; nothing is returned unless all of it is sound.
std::optional<ReportTemplate> readTemplateFile(const QString& path, QString* error);

// Writes through a temporary file that replaces the old one only when complete; a template that
// would not read back is refused before anything is written.
bool writeTemplateFile(const QString& path, const ReportTemplate& tpl, QString* error);

} // namespace report
