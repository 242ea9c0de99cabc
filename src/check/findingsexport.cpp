/*
 * Exports data-check findings as a workbook. The path rule comes from the invoice export. The
 * writer is opened, given one sheet of three text columns, filled with one row per finding in the
 * given order, then committed.
 */
#include "check/findingsexport.h"

#include "exchange/invoiceexport.h"
#include "exchange/workbookwriter.h"

namespace findingsexport {

QString workbookPath(const QString& typed) {
    return invoiceexport::workbookPath(typed);
}

Status write(const QVector<datacheck::Finding>& findings, const QString& target) {
    WorkbookWriter writer(target);
    // A failure to open returns at once, before any sheet exists.
    if (Status s = writer.open(); !s)
        return s;
    const int sheet = writer.addSheet(QStringLiteral("数据检查"),
                                      {{QStringLiteral("类别"), WorkbookWriter::Kind::Text, 18},
                                       {QStringLiteral("发票号或名称"), WorkbookWriter::Kind::Text, 28},
                                       {QStringLiteral("问题"), WorkbookWriter::Kind::Text, 80}});
    for (const datacheck::Finding& f : findings)
        writer.writeRow(sheet, {datacheck::kindName(f.kind), f.key, f.detail});
    // The commit's Status is the result of the whole export.
    return writer.commit();
}

} // namespace findingsexport
