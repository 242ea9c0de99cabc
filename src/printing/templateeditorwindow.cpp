/*
 * A dialog that puts a report designer on one template file, which is loaded into m_report, under
 * a strip with the save, test-print and tutorial controls. The constructor builds the widgets and
 * then calls load, which attaches the designer to m_report and gives it sample values. save
 * commits the designer into m_report before writing. The designer's modified flag drives the "*"
 * in the title and the question that settleUnsavedEdits asks on closing. testPrint fills the
 * current design with sample data or with the on-screen invoice and shows it through the present
 * hook or a local preview.
 */
#include "printing/templateeditorwindow.h"

#include "printing/templatesamples.h"
#include "report/designdocument.h"
#include "report/reportdesigner.h"
#include "report/reportpreviewwindow.h"
#include "ui/dialogs.h"
#include "ui/hoverlinklabel.h"

#include <QDir>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QKeySequence>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QShortcut>
#include <QToolButton>
#include <QVBoxLayout>

namespace printing {

QString templateEditTip() {
    // Each of the five entries is separated by an empty line, with CR LF line ends.
    const QString gap = QStringLiteral("\r\n\r\n");
    return QStringList{QStringLiteral("修改发票模板提示："), QStringLiteral("1.位置微调Ctrl+方向键"),
                       QStringLiteral("2.修改字体需下载模板软件"),
                       QStringLiteral("3.设置打印项目在打印设置里"), QStringLiteral("4.修改模板后要保存项目")}
        .join(gap);
}

TemplateEditorWindow::TemplateEditorWindow(const QString& templatePath, QWidget* parent)
    : QDialog(parent), m_path(templatePath) {
    setObjectName(QStringLiteral("打印发票位置修改"));
    // "[*]" becomes "*" while the design differs from the file.
    setWindowTitle(QStringLiteral("打印发票位置修改 - %1[*]").arg(QDir::toNativeSeparators(m_path)));
    setWindowFlag(Qt::WindowMaximizeButtonHint);
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);

    // The label row: a dark strip, so that Label32 reads as a link in white and yellow.
    auto* strip = new QFrame(this);
    strip->setObjectName(QStringLiteral("editorStrip"));
    strip->setStyleSheet(QStringLiteral("QFrame#editorStrip { background-color: #1f5f8b; }"
                                        "QFrame#editorStrip QLabel { color: white; }"));
    auto* friendly = new QLabel(QStringLiteral("友情提示："), strip);
    auto* keys = new QLabel(QStringLiteral("位置微调：CTRL+方向键 // 大小微调：SHIFT+方向键"), strip);
    auto* tutorial = new HoverLinkLabel(QStringLiteral("查看模板修改视频教程"), strip);
    tutorial->setObjectName(QStringLiteral("Label32"));
    tutorial->resetHoverOver(strip);
    tutorial->resetHoverOver(this);
    connect(tutorial, &HoverLinkLabel::clicked, this, &TemplateEditorWindow::tutorialRequested);
    m_tutorial = tutorial;

    m_save = new QPushButton(QStringLiteral("双击保存模板"), strip);
    m_save->setObjectName(QStringLiteral("Command1"));
    m_save->setToolTip(QStringLiteral("保存模板（Ctrl+S）"));
    // Without this, Enter in the dialog could press the save button as the dialog's default
    // button.
    m_save->setAutoDefault(false);
    connect(m_save, &QPushButton::clicked, this, &TemplateEditorWindow::save);
    // Ctrl+S reaches the same save as the button, from anywhere in the dialog.
    auto* saveKey = new QShortcut(QKeySequence::Save, this);
    connect(saveKey, &QShortcut::activated, this, &TemplateEditorWindow::save);

    auto* testPrintMenu = new QMenu(this);
    QAction* withSample = testPrintMenu->addAction(QStringLiteral("用样例数据"));
    withSample->setObjectName(QStringLiteral("designTestPrintSample"));
    connect(withSample, &QAction::triggered, this, [this] { testPrint(false); });
    m_testPrintInvoice = testPrintMenu->addAction(QStringLiteral("用主窗口的发票"));
    m_testPrintInvoice->setObjectName(QStringLiteral("designTestPrintInvoice"));
    // Stays disabled until setTestPrintHooks supplies an invoiceOnScreen callable.
    m_testPrintInvoice->setEnabled(false);
    connect(m_testPrintInvoice, &QAction::triggered, this, [this] { testPrint(true); });
    auto* testPrintButton = new QToolButton(strip);
    testPrintButton->setObjectName(QStringLiteral("designTestPrint"));
    testPrintButton->setText(QStringLiteral("试打印"));
    testPrintButton->setToolTip(QStringLiteral("按现在的设计（含未保存的修改）打印预览，可从预览送到打印机"));
    testPrintButton->setMenu(testPrintMenu);
    testPrintButton->setPopupMode(QToolButton::InstantPopup);

    auto* row = new QHBoxLayout(strip);
    row->setContentsMargins(8, 4, 8, 4);
    row->addWidget(m_save);
    row->addWidget(testPrintButton);
    row->addSpacing(12);
    row->addWidget(friendly);
    row->addWidget(keys);
    row->addStretch();
    row->addWidget(tutorial);

    m_designer = new report::ReportDesigner(this);
    m_designer->setObjectName(QStringLiteral("GRDesigner1"));
    connect(m_designer, &report::ReportDesigner::openRequested, this, &TemplateEditorWindow::refuseOpening);
    // Keeps the window title's "[*]" marker in step with the designer's modified state.
    connect(m_designer, &report::ReportDesigner::modifiedChanged, this, &QWidget::setWindowModified);

    // The designer takes the whole width and everything below the label row.
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(strip);
    // Stretch factor 1 gives every spare pixel to the designer, so the strip keeps its natural
    // height.
    layout->addWidget(m_designer, 1);
    resize(1180, 720);

    // load must follow the creation of m_designer, because it attaches the designer to m_report.
    load();
    // The arrow keys act on the page from the start.
    m_designer->setFocus();
}

TemplateEditorWindow::~TemplateEditorWindow() = default;

void TemplateEditorWindow::load() {
    // The designer is attached and given sample values even when loading failed, so the operator
    // gets an editable page before the warning appears.
    const Status loaded = m_report.load(m_path);
    m_designer->attach(&m_report);
    // 样例数据 shows what a long invoice puts into this kind of template.
    m_designer->setSampleValues(
        templateSampleValues(QFileInfo(m_path).fileName(), m_report.reportTemplate()));
    if (!loaded)
        Dialogs::current().message(
            this, Dialogs::Icon::Warning, kSoftwareHint,
            QStringLiteral("%1\n将打开空白模板，保存后会写入该文件。").arg(loaded.error()));
}

bool TemplateEditorWindow::save() {
    // Commits first so edits still held in the designer reach m_report before it is written.
    m_designer->commit();
    const Status written = m_report.save(m_path);
    if (!written) {
        Dialogs::current().message(this, Dialogs::Icon::Warning, kSoftwareHint,
                                   QStringLiteral("%1\n修改仍保留在窗口中。").arg(written.error()));
        return false;
    }
    // Marked saved only after a successful write, so a failure keeps the title's "*" and the
    // question on closing.
    m_designer->markSaved();
    showInfo(this, QStringLiteral("模板已经保存成功，关闭后请打开打印预览查看！"));
    return true;
}

void TemplateEditorWindow::setTutorialAvailable(bool available) {
    m_tutorial->setVisible(available);
}

void TemplateEditorWindow::setTestPrintHooks(TestPrintHooks hooks) {
    m_testPrint = std::move(hooks);
    // The menu entry is enabled exactly when the hook holds a callable.
    m_testPrintInvoice->setEnabled(bool(m_testPrint.invoiceOnScreen));
}

void TemplateEditorWindow::testPrint(bool withInvoiceOnScreen) {
    const QString file = QFileInfo(m_path).fileName();
    InvoicePrintData data;
    // Without an invoiceOnScreen hook, the request for the on-screen invoice falls back to the
    // sample data.
    if (withInvoiceOnScreen && m_testPrint.invoiceOnScreen) {
        data = m_testPrint.invoiceOnScreen();
        // An empty invoice number is taken to mean the main window shows no invoice.
        if (data.invoiceNumber.isEmpty()) {
            showInfo(this, QStringLiteral("主窗口没有显示发票，请用样例数据试打印。"));
            return;
        }
    } else {
        data = sampleInvoice(file);
    }
    // Every item on, so that every position can be checked on the paper.
    report::Report filled = fillTemplate(file, m_designer->document().reportTemplate(), data,
                                         PrintFlags(kPrintOptionCount, true));
    // When present is set it takes over entirely, and the local preview is not shown.
    if (m_testPrint.present) {
        m_testPrint.present(filled, this);
        return;
    }
    report::PreviewHooks hooks;
    hooks.showError = [this](const QString& message) { showInfo(this, message); };
    // Modal preview, with errors shown as information boxes over the editor.
    report::ReportPreviewWindow preview(filled, hooks, this);
    preview.exec();
}

void TemplateEditorWindow::refuseOpening() {
    m_designer->commit();
    m_designer->setDefaultAction(false);
    showInfo(this, QStringLiteral("打开按钮已禁用，可直接修改此文件！"));
}

bool TemplateEditorWindow::settleUnsavedEdits() {
    // Nothing modified: the window may close without asking.
    if (!m_designer->isModified())
        return true;
    // Commits before asking, so that choosing 保存 writes every edit.
    m_designer->commit();
    switch (Dialogs::current().saveQuestion(this, kSoftwareHint, QStringLiteral("模板已修改，是否保存？"))) {
    case Dialogs::SaveChoice::Save:
        return save();
    case Dialogs::SaveChoice::Discard:
        return true;
    // Cancel falls through to false, and the window stays open with its edits.
    case Dialogs::SaveChoice::Cancel:
        break;
    }
    return false;
}

void TemplateEditorWindow::reject() {
    // Closes only when the edits were settled; otherwise the dialog stays open.
    if (settleUnsavedEdits())
        QDialog::reject();
}

} // namespace printing
