#pragma once

#include "report/report.h"

#include <QDialog>
#include <QString>

class QPushButton;
namespace report {
class ReportDesigner;
}

namespace printing {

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
};

} // namespace printing
