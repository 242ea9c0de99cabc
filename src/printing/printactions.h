#pragma once

#include "printing/invoiceprintdata.h"
#include "report/report.h"

#include <QString>
#include <functional>

class Database;
class QWidget;

namespace printing {

// Runs the print jobs the main window offers, with everything the operator sees around them: the
// notice, the question for invoices of more than eight lines, a message when a template cannot be
// read, the preview window, and for 快速打印 the default printer (or a PDF when there is none). Pages
// sent to a printer carry that printer's calibration.
class PrintActions {
public:
    // How a filled report reaches the operator in a preview; tests replace it.
    using PresentPreview = std::function<void(report::Report& report, QWidget* parent)>;

    PrintActions(const Database& db, QString dataFolder, QWidget* parent);
    // The preview's hooks refer back to this object.
    PrintActions(const PrintActions&) = delete;
    PrintActions& operator=(const PrintActions&) = delete;

    // `templateFolder` is the template folder the main window has chosen, by its name in the data
    // folder ("" when none is chosen: the default folder), resolved by templatefolders::folderPath.
    void runInvoiceJob(const InvoicePrintData& data, const QString& templateFolder, InvoiceJobKind kind);
    // The sales list of the invoice `data` shows, with its lines as stored.
    void runListJob(const InvoicePrintData& data, const QString& templateFolder);

    void setPresentPreview(PresentPreview present) { m_present = std::move(present); }
    const PresentPreview& presentPreview() const { return m_present; }

private:
    // Whether the invoice `number` goes to the printer: asked first when it was printed before.
    bool mayPrintAgain(const QString& number);
    // The print of the invoice `number` on `printer`, in the log of who did what.
    void notePrinted(const QString& number, const QString& printer);
    void printToDefaultPrinter(report::Report& report);

    const Database& m_db;
    QString m_dataFolder;
    QWidget* m_parent;
    PresentPreview m_present;
    QString m_offeredPdf; // the file a PDF of the job under way is offered as
    QString m_printing;   // the invoice whose print job is under way; empty for a sales list
};

} // namespace printing
