#pragma once

#include "printing/invoiceprintdata.h"
#include "report/report.h"

#include <QDialog>
#include <QString>
#include <functional>

class QAction;
class QPushButton;
namespace report {
class ReportDesigner;
}

namespace printing {

// What 试打印 takes from outside the editor.
struct TestPrintHooks {
    // The invoice the main window shows, unsaved edits included; none when there is no main window.
    std::function<InvoicePrintData()> invoiceOnScreen;
    // Shows the filled design in the preview, whose 打印 sends it to the chosen printer with that
    // printer's calibration. Without it: a preview that prints as designed.
    std::function<void(report::Report& report, QWidget* parent)> present;
};

// The tip the five template-editing entries of the print menu write into 小贴士.
QString templateEditTip();

// The window where the operator fits one template file to the printer and the stock: the report
// designer on the file, and Command1 to save it back. The file changes only through Command1;
// closing with unsaved edits asks whether to save them.
class TemplateEditorWindow : public QDialog // 打印发票位置修改
{
    Q_OBJECT
public:
    // Opens `templatePath` in the designer. A file that cannot be loaded gives a message naming it
    // and why, and the designer starts on an empty page (saving then writes a new file there).
    explicit TemplateEditorWindow(const QString& templatePath, QWidget* parent = nullptr);
    ~TemplateEditorWindow() override;

    report::ReportDesigner& designer() { return *m_designer; }
    const QString& templatePath() const { return m_path; }

    // Commits the designer's edits and writes the whole template to the file; a failure is told
    // with its reason and the edits stay in the window. Returns whether the file was written.
    bool save();

    void setTestPrintHooks(TestPrintHooks hooks);
    // Label32 shows only when there is a tutorial to open.
    void setTutorialAvailable(bool available);
    // 试打印: the design as it is now, unsaved edits included, filled with 样例数据 or with the
    // invoice on screen, every item on, shown in the preview; the designer stays as it was.
    void testPrint(bool withInvoiceOnScreen);

signals:
    // Label32 was clicked: the caller opens the template tutorial.
    void tutorialRequested();

protected:
    // Escape and the window's close button both come here (QDialog::closeEvent calls it): unsaved
    // edits are asked about before anything is dropped.
    void reject() override;

private:
    void load();
    void refuseOpening();
    // Whether the window may close: nothing unsaved, or the operator chose 保存 (and it was
    // written) or 不保存.
    bool settleUnsavedEdits();

    QString m_path;
    report::Report m_report;
    report::ReportDesigner* m_designer = nullptr;
    QPushButton* m_save = nullptr;
    QWidget* m_tutorial = nullptr;
    TestPrintHooks m_testPrint;
    QAction* m_testPrintInvoice = nullptr;
};

} // namespace printing
