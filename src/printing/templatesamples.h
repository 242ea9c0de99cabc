#pragma once

#include "printing/invoiceprintdata.h"
#include "printing/printoptions.h"
#include "report/report.h"

#include <QHash>
#include <QString>

namespace printing {

// What 样例数据 shows in the template editor: the texts a print job puts into `tpl` for a long
// invoice of eight lines (long names and addresses, the 20-digit check code, full cipher lines,
// eight-figure amounts), by item name and, for the sales list, by detail field. The file name picks
// the job and its layout: 84/108 one or two check-code lines, or the sales list.
QHash<QString, QString> templateSampleValues(const QString& templateFile, const report::ReportTemplate& tpl);

// The long eight-line invoice 样例数据 shows, for the version the template file is made for; its
// lines add up to its totals.
InvoicePrintData sampleInvoice(const QString& templateFile);

// `tpl` filled with `data` as the print job for `templateFile` fills it (the sales list with the
// invoice's own lines).
report::Report fillTemplate(const QString& templateFile, const report::ReportTemplate& tpl,
                            const InvoicePrintData& data, const PrintFlags& flags);

} // namespace printing
