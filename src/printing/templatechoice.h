#pragma once

#include "printing/invoiceprintdata.h"

#include <QString>

// Which template file a print job loads from the chosen template folder.
namespace printing {

inline const QString kListTemplateFile = QStringLiteral("B_GuangZhou.grf");

// 84.grf / 84t.grf / 108.grf / 108t.grf by the invoice version and the one-line check-code flag;
// without the one-line flag the two-line template is used, which is also the one for invoices that
// print no check code. Any other version is treated as 108.
QString invoiceTemplateFile(const QString& version, const PrintFlags& flags);

// The full path of `fileName` in `templateFolder`.
QString templatePath(const QString& templateFolder, const QString& fileName);

} // namespace printing
