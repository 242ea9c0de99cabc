/*
 * Shows the data check's findings as a two-level tree, with one top row per kind and that kind's
 * findings beneath it, and offers an export and three repairs. runCheck reads the database into
 * m_findings, and showFindings rebuilds the tree and the button states from it. Each child row
 * stores the index of its finding, so openFinding can turn an activation into a request signal.
 * Each repair asks first with 否 as the default, and on success emits dataRepaired and runs the
 * check again so the list matches the changed database.
 */
#include "check/datacheckwindow.h"

#include "check/datacheck.h"
#include "check/findingsexport.h"
#include "check/repairs.h"
#include "ui/dialogs.h"
#include "ui/namedwidgets.h"

#include <QApplication>
#include <QDir>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QSet>
#include <QTreeWidget>
#include <QVBoxLayout>

using datacheck::Finding;
using datacheck::Kind;

namespace {

// Role under which a finding row keeps its index into m_findings; kind rows carry no value in it,
// which is how openFinding tells the two apart.
constexpr int kFindingRole = Qt::UserRole;

// The invoice numbers of the findings of `kind`.
QSet<QString> keysOf(const QVector<Finding>& findings, Kind kind) {
    // A set, so an invoice number named by several findings of the kind counts once: findings for
    // A, A and B give {A, B}.
    QSet<QString> keys;
    for (const Finding& f : findings) {
        if (f.kind == kind)
            keys.insert(f.key);
    }
    return keys;
}

} // namespace

DataCheckWindow::DataCheckWindow(const Database& db, QString dataFolder, QString exportFolder,
                                 QWidget* parent)
    : QDialog(parent), m_db(db), m_dataFolder(std::move(dataFolder)), m_exportFolder(std::move(exportFolder)),
      m_summary(new QLabel), m_list(new QTreeWidget) {
    setObjectName(QStringLiteral("数据检查"));
    setWindowTitle(QStringLiteral("数据检查"));

    m_summary->setObjectName(QStringLiteral("检查摘要"));
    m_summary->setWordWrap(true);
    m_list->setObjectName(QStringLiteral("检查结果"));
    m_list->setAccessibleName(QStringLiteral("检查结果"));
    m_list->setColumnCount(2);
    m_list->setHeaderLabels({QStringLiteral("发票号或名称"), QStringLiteral("问题")});
    m_list->setRootIsDecorated(true);
    m_list->setUniformRowHeights(true);
    m_list->header()->setStretchLastSection(true);
    m_list->setColumnWidth(0, 220);
    // itemActivated covers a double-click and Enter alike, so both open the finding.
    connect(m_list, &QTreeWidget::itemActivated, this, [this](QTreeWidgetItem* item) { openFinding(item); });

    QPushButton* again = named::button(QStringLiteral("重新检查"), QStringLiteral("重新检查"));
    m_export = named::button(QStringLiteral("导出"), QStringLiteral("导出…"));
    m_repairTotals = named::button(QStringLiteral("重算合计"), QStringLiteral("按明细重算合计…"));
    m_deleteOrphans = named::button(QStringLiteral("删除孤立记录"), QStringLiteral("删除孤立明细和密码区…"));
    m_normaliseDates = named::button(QStringLiteral("规范日期"), QStringLiteral("规范开票日期…"));
    QPushButton* close = named::button(QStringLiteral("关闭"), QStringLiteral("关闭"));
    connect(again, &QPushButton::clicked, this, &DataCheckWindow::runCheck);
    connect(m_export, &QPushButton::clicked, this, &DataCheckWindow::exportFindings);
    connect(m_repairTotals, &QPushButton::clicked, this, &DataCheckWindow::repairTotals);
    connect(m_deleteOrphans, &QPushButton::clicked, this, &DataCheckWindow::deleteOrphans);
    connect(m_normaliseDates, &QPushButton::clicked, this, &DataCheckWindow::normaliseDates);
    connect(close, &QPushButton::clicked, this, &QDialog::reject);

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(again);
    buttons->addWidget(m_export);
    buttons->addStretch(1);
    buttons->addWidget(m_repairTotals);
    buttons->addWidget(m_deleteOrphans);
    buttons->addWidget(m_normaliseDates);
    buttons->addStretch(1);
    buttons->addWidget(close);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_summary);
    layout->addWidget(m_list, 1);
    layout->addLayout(buttons);
    resize(860, 520);

    // Runs last because showFindings enables m_export and the three repair buttons, which must
    // already exist by then.
    runCheck();
}

void DataCheckWindow::runCheck() {
    // The check reads the whole database; the cursor is restored before any error dialog so that
    // the dialog does not show the wait cursor.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const Result<QVector<Finding>> found = datacheck::run(m_db);
    QApplication::restoreOverrideCursor();
    if (!found) {
        // A failed check leaves no findings, so every kind shows zero and every action button is
        // disabled; the summary is set after showFindings, which would otherwise say that no
        // problems were found.
        m_findings.clear();
        showFindings();
        m_summary->setText(QStringLiteral("检查未能完成。"));
        showDatabaseError(this, found.error());
        return;
    }
    m_findings = *found;
    showFindings();
}

// Counts by scanning all findings, which is fine for the few calls made per refresh.
int DataCheckWindow::count(Kind kind) const {
    return int(std::count_if(m_findings.cbegin(), m_findings.cend(),
                             [kind](const Finding& f) { return f.kind == kind; }));
}

void DataCheckWindow::showFindings() {
    m_list->clear();
    // Every kind is listed, those without findings too, so the operator sees what was checked.
    QVector<QTreeWidgetItem*> kinds;
    // Kind rows are made in enum order so that kinds.at(int(f.kind)) finds the right parent; this
    // holds while Kind runs from 0 to kKindCount − 1 without gaps.
    for (int k = 0; k < datacheck::kKindCount; ++k) {
        auto* item = new QTreeWidgetItem(m_list);
        item->setFirstColumnSpanned(true);
        kinds << item;
    }
    for (int i = 0; i < m_findings.size(); ++i) {
        const Finding& f = m_findings.at(i);
        auto* row = new QTreeWidgetItem(kinds.at(int(f.kind)), {f.key, f.detail});
        // The index ties the row to m_findings; it stays valid because the tree is rebuilt every
        // time m_findings is replaced.
        row->setData(0, kFindingRole, i);
        row->setToolTip(1, f.detail);
    }
    for (int k = 0; k < datacheck::kKindCount; ++k) {
        QTreeWidgetItem* item = kinds.at(k);
        // The count comes from the rows just added: three Totals findings give a bold, expanded
        // 合计与明细不符（3）, while zero gives a grey, collapsed row.
        const int n = item->childCount();
        item->setText(0, QStringLiteral("%1（%2）").arg(datacheck::kindName(Kind(k))).arg(n));
        QFont font = item->font(0);
        font.setBold(n > 0);
        item->setFont(0, font);
        if (n == 0)
            item->setForeground(0, palette().brush(QPalette::Disabled, QPalette::Text));
        item->setExpanded(n > 0);
    }
    m_summary->setText(m_findings.isEmpty()
                           ? QStringLiteral("未发现问题。")
                           : QStringLiteral("共发现%1处问题。双击一行，打开相应的发票、单位或商品。")
                                 .arg(m_findings.size()));
    m_export->setEnabled(!m_findings.isEmpty());
    // Totals can be recomputed only for invoice numbers that are not also repeated: Totals {A, B}
    // with RepeatedNumber {B} leaves {A}, so the button is on; Totals {B} alone leaves it off.
    const QSet<QString> repeated = keysOf(m_findings, Kind::RepeatedNumber);
    const QSet<QString> mismatched = keysOf(m_findings, Kind::Totals);
    m_repairTotals->setEnabled(!(mismatched - repeated).isEmpty());
    m_deleteOrphans->setEnabled(count(Kind::OrphanLines) + count(Kind::OrphanCipher) > 0);
    m_normaliseDates->setEnabled(count(Kind::UntidyDate) > 0);
}

void DataCheckWindow::openFinding(QTreeWidgetItem* item) {
    const QVariant index = item->data(0, kFindingRole);
    if (!index.isValid())
        return; // a kind's row
    const Finding& f = m_findings.at(index.toInt());
    // Each What value leads to one signal, except Nothing, which has nothing to open and shows an
    // explanation instead.
    switch (f.target.what) {
    case datacheck::Target::What::Invoice:
        emit invoiceRequested(f.target.number);
        break;
    case datacheck::Target::What::Buyer:
        emit partyRequested(PartyStore::Kind::Buyer, f.target.id);
        break;
    case datacheck::Target::What::Seller:
        emit partyRequested(PartyStore::Kind::Seller, f.target.id);
        break;
    case datacheck::Target::What::Goods:
        emit goodsRequested(f.target.id);
        break;
    case datacheck::Target::What::Nothing:
        showInfo(this,
                 QStringLiteral(
                     "这些记录的发票已不存在，没有可以打开的发票。可用“删除孤立明细和密码区”删除它们。"));
        break;
    }
}

void DataCheckWindow::exportFindings() {
    const QString chosen = Dialogs::current().saveFile(
        this, QStringLiteral("导出"), QDir(m_exportFolder).filePath(QStringLiteral("数据检查.xlsx")),
        QStringLiteral("Excel 工作簿 (*.xlsx)"));
    // An empty path means the save dialog was cancelled.
    if (chosen.isEmpty())
        return;
    // The file written is the one workbookPath derives from the choice, and both the error and the
    // success message show that path with native separators.
    const QString target = findingsexport::workbookPath(chosen);
    const QString where = QDir::toNativeSeparators(target);
    if (Status s = findingsexport::write(m_findings, target); !s) {
        Dialogs::current().message(this, Dialogs::Icon::Critical, kSoftwareHint,
                                   QStringLiteral("无法写入“%1”：%2").arg(where, s.error()));
        return;
    }
    showInfo(this, QStringLiteral("已导出%1条检查结果到“%2”。").arg(m_findings.size()).arg(where));
}

void DataCheckWindow::repairTotals() {
    const QSet<QString> repeated = keysOf(m_findings, Kind::RepeatedNumber);
    const QSet<QString> mismatched = keysOf(m_findings, Kind::Totals);
    // certain counts the mismatched invoices that are not repeated, and left counts those that are
    // both: Totals {A, B, C} with RepeatedNumber {C, D} give certain 2 and left 1.
    const qsizetype certain = (mismatched - repeated).size();
    const qsizetype left = mismatched.size() - certain;
    QString question =
        QStringLiteral("将按商品明细重算%1张发票的不含税总额、总税额和总金额，原来的数值记入“%2”。")
            .arg(certain)
            .arg(QDir::toNativeSeparators(repairs::logPath(m_dataFolder)));
    if (left > 0)
        question += QStringLiteral("\n发票号重复的%1张发票无法确定明细归属，不重算。").arg(left);
    question += QStringLiteral("\n是否重算？");
    // Default::No makes Enter answer 否, so a stray keypress changes nothing.
    if (!Dialogs::current().question(this, Dialogs::Icon::Question, kSoftwareHint, question,
                                     Dialogs::Default::No))
        return;
    const Result<QStringList> changed = repairs::recomputeTotals(m_db, m_dataFolder);
    if (!changed) {
        Dialogs::current().message(this, Dialogs::Icon::Critical, kSoftwareHint,
                                   QStringLiteral("未能重算发票合计，未做任何修改：") + changed.error());
        return;
    }
    // Other windows are told first, then the list is rebuilt from the changed database before the
    // report; the reported count is the number of entries recomputeTotals returned, not certain.
    emit dataRepaired();
    runCheck();
    showInfo(this, QStringLiteral("已重算%1张发票的合计。").arg(changed->size()));
}

void DataCheckWindow::deleteOrphans() {
    // Union of both kinds' keys, so an invoice number with both orphan lines and orphan cipher
    // rows counts once in the question.
    const qsizetype numbers =
        (keysOf(m_findings, Kind::OrphanLines) | keysOf(m_findings, Kind::OrphanCipher)).size();
    const QString question =
        QStringLiteral("将删除发票已不存在的商品明细和密码区（%1个发票号），删除的内容记入“%2”。\n是否删除？")
            .arg(numbers)
            .arg(QDir::toNativeSeparators(repairs::logPath(m_dataFolder)));
    if (!Dialogs::current().question(this, Dialogs::Icon::Question, kSoftwareHint, question,
                                     Dialogs::Default::No))
        return;
    const Result<QStringList> deleted = repairs::deleteOrphans(m_db, m_dataFolder);
    if (!deleted) {
        Dialogs::current().message(this, Dialogs::Icon::Critical, kSoftwareHint,
                                   QStringLiteral("未能删除，未做任何修改：") + deleted.error());
        return;
    }
    // Counts the returned entries by their prefix, tab included, so the message gives deleted
    // lines and deleted cipher rows separately.
    const auto rows = [&deleted](const QString& what) {
        return std::count_if(deleted->cbegin(), deleted->cend(),
                             [&what](const QString& l) { return l.startsWith(what); });
    };
    emit dataRepaired();
    runCheck();
    showInfo(this, QStringLiteral("已删除%1行商品明细、%2行密码区。")
                       .arg(rows(QStringLiteral("已删除明细\t")))
                       .arg(rows(QStringLiteral("已删除密码区\t"))));
}

void DataCheckWindow::normaliseDates() {
    // The figure in the question is the number of UntidyDate findings from the last check, while
    // the figure reported afterwards is what normaliseDates returned.
    const QString question =
        QStringLiteral("将把%1张发票的开票日期改写为yyyy-MM-dd，原来的写法记入“%2”。\n是否改写？")
            .arg(count(Kind::UntidyDate))
            .arg(QDir::toNativeSeparators(repairs::logPath(m_dataFolder)));
    if (!Dialogs::current().question(this, Dialogs::Icon::Question, kSoftwareHint, question,
                                     Dialogs::Default::No))
        return;
    const Result<QStringList> changed = repairs::normaliseDates(m_db, m_dataFolder);
    if (!changed) {
        Dialogs::current().message(this, Dialogs::Icon::Critical, kSoftwareHint,
                                   QStringLiteral("未能规范开票日期，未做任何修改：") + changed.error());
        return;
    }
    emit dataRepaired();
    runCheck();
    showInfo(this, QStringLiteral("已规范%1张发票的开票日期。").arg(changed->size()));
}
