/*
 * Writes and reads the printer name kept in the 内容 of a print log row, and builds the reprint
 * question from the latest such row.
 */
#include "printing/printhistory.h"

namespace printing {
namespace {

const QString kPrinterPrefix = QStringLiteral("打印机：");

} // namespace

QString printedOnText(const QString& printer) {
    return kPrinterPrefix + printer;
}

QString printerOf(const LogEntry& print) {
    return print.content.startsWith(kPrinterPrefix) ? print.content.mid(kPrinterPrefix.size()) : QString();
}

QString reprintQuestion(const LogEntry& lastPrint) {
    const QString printer = printerOf(lastPrint);
    // When the row names no printer, the question names only the account.
    const QString who = printer.isEmpty() ? lastPrint.account
                                          : QStringLiteral("%1在打印机%2上").arg(lastPrint.account, printer);
    return QStringLiteral("该发票已于%1由%2打印过，是否再次打印？").arg(lastPrint.time, who);
}

} // namespace printing
