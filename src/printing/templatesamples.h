#pragma once

#include "report/report.h"

#include <QHash>
#include <QString>

namespace printing {

// What 样例数据 shows in the template editor: the texts a print job puts into `tpl` for a long
// invoice of eight lines (long names and addresses, the 20-digit check code, full cipher lines,
// eight-figure amounts), by item name and, for the sales list, by detail field. The file name picks
// the job and its layout: 84/108 one or two check-code lines, or the sales list.
QHash<QString, QString> templateSampleValues(const QString& templateFile, const report::ReportTemplate& tpl);

} // namespace printing
