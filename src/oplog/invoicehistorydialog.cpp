/*
 * Builds an empty five-column table for one invoice number; the rows appear only when load()
 * succeeds, and each call replaces them.
 */
#include "oplog/invoicehistorydialog.h"

#include "store/logstore.h"
#include "ui/dialogs.h"

#include <QDialogButtonBox>
#include <QHeaderView>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

InvoiceHistoryDialog::InvoiceHistoryDialog(const Database& db, const QString& number, QWidget* parent)
    : QDialog(parent), m_db(db), m_number(number) {
    setWindowTitle(QStringLiteral("操作记录 - 发票号%1").arg(number));
    setObjectName(QStringLiteral("InvoiceHistoryDialog"));
    m_rows = new QTreeWidget(this);
    m_rows->setObjectName(QStringLiteral("操作记录"));
    m_rows->setAccessibleName(QStringLiteral("操作记录"));
    m_rows->setRootIsDecorated(false);
    m_rows->setAlternatingRowColors(true);
    m_rows->setHeaderLabels({QStringLiteral("时间"), QStringLiteral("账户"), QStringLiteral("工作站"),
                             QStringLiteral("操作"), QStringLiteral("内容")});
    m_rows->header()->setStretchLastSection(true);
    // Widths cover the first four columns; the fifth stretches to the window's edge.
    const int widths[] = {150, 90, 110, 70};
    for (int c = 0; c < 4; ++c)
        m_rows->setColumnWidth(c, widths[c]);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Close, this);
    buttons->button(QDialogButtonBox::Close)->setText(QStringLiteral("关闭"));
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_rows, 1);
    layout->addWidget(buttons);
    resize(760, 360);
}

bool InvoiceHistoryDialog::load() {
    const Result<QVector<LogEntry>> rows = LogStore(m_db).history(m_number);
    if (!rows) {
        showDatabaseError(this, rows.error());
        return false;
    }
    // The table is cleared only after the read succeeds, so a failed reload keeps the rows already
    // shown.
    m_rows->clear();
    for (const LogEntry& e : *rows)
        m_rows->addTopLevelItem(new QTreeWidgetItem({e.time, e.account, e.workstation, e.action, e.content}));
    return true;
}
