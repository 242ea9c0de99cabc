#pragma once

#include "base/result.h"
#include "report/reporttemplate.h"

#include <QString>

// Template files on disk. Every message names the file, so an operator knows which one to mend.
namespace report {

// The largest template file read: fifty times the default templates (about 40 KB each), room for
// a scanned background picture, and small enough that any template accepted renders at once.
inline constexpr qint64 kMaxTemplateBytes = 4 * 1024 * 1024;

// Reads and checks the whole file; nothing is returned unless all of it is sound. Only a regular
// file is opened (a device or a pipe would never end), and never more than kMaxTemplateBytes is read,
// whatever size the file reports.
Result<ReportTemplate> readTemplateFile(const QString& path);

// Writes through a temporary file that replaces the old one only when complete; a template that
// would not read back is refused before anything is written.
Status writeTemplateFile(const QString& path, const ReportTemplate& tpl);

} // namespace report
