#pragma once

#include "printing/printeraccess.h"

#include <QStringList>

class Database;
class QWidget;

namespace printing {

// Prints the stored invoices `numbers`, in that order, one page each, as one job: on the first of
// `printers` (the default printer) with its calibration, or, when there is none, into a PDF the
// operator chooses. A progress window with 取消 follows the pages; 取消 stops the job and nothing is
// printed or written. Every message goes through the dialogs seam.
void printStoredInvoices(QWidget* parent, const Database& db, const QString& dataFolder,
                         const PrinterAccess& printers, const QStringList& numbers);

} // namespace printing
