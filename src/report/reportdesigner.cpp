#include "report/reportdesigner.h"

#include "report/designdocument.h"
#include "report/designproperties.h"
#include "report/designview.h"
#include "ui/dialogs.h"

#include <QAction>
#include <QHBoxLayout>
#include <QSplitter>
#include <QToolBar>
#include <QUndoStack>
#include <QVBoxLayout>

namespace report {

ReportDesigner::ReportDesigner(QWidget* parent) : QWidget(parent), m_document(new DesignDocument(this)) {
    m_view = new DesignView(*m_document, this);
    m_properties = new DesignProperties(*m_document, this);
    buildToolBar();

    auto* splitter = new QSplitter(Qt::Horizontal, this);
    splitter->addWidget(m_view);
    splitter->addWidget(m_properties);
    splitter->setStretchFactor(0, 1);
    splitter->setChildrenCollapsible(false);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(m_toolBar);
    layout->addWidget(splitter, 1);

    connect(m_document->undoStack(), &QUndoStack::cleanChanged, this,
            [this](bool clean) { emit modifiedChanged(!clean); });
    attach(nullptr);
}

ReportDesigner::~ReportDesigner() = default;

QAction* ReportDesigner::addAction(const QString& objectName, const QString& text, const QString& toolTip) {
    QAction* action = m_toolBar->addAction(text);
    action->setObjectName(objectName);
    action->setToolTip(toolTip);
    return action;
}

void ReportDesigner::buildToolBar() {
    m_toolBar = new QToolBar(this);
    m_toolBar->setObjectName(QStringLiteral("designToolBar"));
    m_toolBar->setToolButtonStyle(Qt::ToolButtonTextOnly);

    QAction* open =
        addAction(QStringLiteral("designOpen"), QStringLiteral("打开"), QStringLiteral("打开模板文件"));
    connect(open, &QAction::triggered, this, &ReportDesigner::requestOpen);
    m_toolBar->addSeparator();

    QUndoStack* undo = m_document->undoStack();
    QAction* undoAction =
        addAction(QStringLiteral("designUndo"), QStringLiteral("撤销"), QStringLiteral("撤销 (Ctrl+Z)"));
    undoAction->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Z));
    undoAction->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    undoAction->setEnabled(false);
    connect(undoAction, &QAction::triggered, undo, &QUndoStack::undo);
    connect(undo, &QUndoStack::canUndoChanged, undoAction, &QAction::setEnabled);
    QAction* redoAction =
        addAction(QStringLiteral("designRedo"), QStringLiteral("重做"), QStringLiteral("重做 (Ctrl+Y)"));
    redoAction->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Y));
    redoAction->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    redoAction->setEnabled(false);
    connect(redoAction, &QAction::triggered, undo, &QUndoStack::redo);
    connect(undo, &QUndoStack::canRedoChanged, redoAction, &QAction::setEnabled);
    // Shortcuts of tool-bar actions act while any part of the designer has focus.
    QWidget::addAction(undoAction);
    QWidget::addAction(redoAction);
}

void ReportDesigner::attach(Report* report) {
    m_report = report;
    ReportTemplate tpl;
    if (report)
        tpl = report->reportTemplate();
    if (tpl.pageSizeMm.isEmpty())
        tpl.pageSizeMm = QSizeF(210, 297);
    m_document->reset(std::move(tpl));
}

void ReportDesigner::commit() {
    if (m_report)
        m_report->setTemplate(m_document->reportTemplate());
}

bool ReportDesigner::isModified() const {
    return !m_document->undoStack()->isClean();
}

void ReportDesigner::markSaved() {
    m_document->undoStack()->setClean();
}

void ReportDesigner::setSampleValues(const QHash<QString, QString>& values) {
    Q_UNUSED(values);
}

void ReportDesigner::requestOpen() {
    emit openRequested();
    if (m_defaultAction)
        openChosenFile();
}

void ReportDesigner::openChosenFile() {
    const QString path = Dialogs::current().openFile(this, QStringLiteral("打开模板"), QString(),
                                                     QStringLiteral("模板文件 (*.grf);;所有文件 (*)"));
    if (path.isEmpty())
        return;
    Report loaded;
    if (Status s = loaded.load(path); !s) {
        Dialogs::current().message(this, Dialogs::Icon::Warning, kSoftwareHint, s.error());
        return;
    }
    if (m_report) {
        m_report->setTemplate(loaded.reportTemplate());
        attach(m_report);
    } else {
        m_document->reset(loaded.reportTemplate());
    }
}

} // namespace report
