// The window 数据检查: findings by kind with counts, what a double-click asks for, the export, and the
// two repairs behind their questions.
#include "../browser/readback.h"
#include "../support/windowtest.h"
#include "check/datacheckwindow.h"
#include "check/repairs.h"
#include "checkfixture.h"
#include "ui/scripteddialogs.h"

#include <QFile>
#include <QLabel>
#include <QSignalSpy>
#include <QTreeWidget>

using windowtest::click;
using windowtest::control;

namespace {

// Texts of the top-level rows, one per kind with its count, in display order.
QStringList kindRows(const DataCheckWindow& w) {
    auto* list = control<QTreeWidget>(&w, QStringLiteral("检查结果"));
    QStringList out;
    for (int i = 0; i < list->topLevelItemCount(); ++i)
        out << list->topLevelItem(i)->text(0);
    return out;
}

// The row of the finding with this key under the kind's row.
QTreeWidgetItem* findingRow(const DataCheckWindow& w, datacheck::Kind kind, const QString& key) {
    auto* list = control<QTreeWidget>(&w, QStringLiteral("检查结果"));
    // The kind's value is used as the row index, so this relies on kind rows appearing in enum
    // order.
    QTreeWidgetItem* group = list->topLevelItem(int(kind));
    for (int i = 0; i < group->childCount(); ++i) {
        if (group->child(i)->text(0) == key)
            return group->child(i);
    }
    qFatal("no finding %s", qPrintable(key));
}

// Scrolling first makes the row's rectangle valid. The single click selects the row before the
// double-click at its centre.
void doubleClick(QTreeWidgetItem* row) {
    QTreeWidget* list = row->treeWidget();
    list->scrollToItem(row);
    const QPoint at = list->visualItemRect(row).center();
    QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::NoModifier, at);
    QTest::mouseDClick(list->viewport(), Qt::LeftButton, Qt::NoModifier, at);
}

} // namespace

// init gives each test a fresh directory, database and scripted dialogs, so no test sees another's
// rows or answers.
class TestCheckWindow : public QObject {
    Q_OBJECT

    std::unique_ptr<QTemporaryDir> m_dir;
    std::shared_ptr<Database> m_db;
    std::unique_ptr<ScriptedDialogs> m_dialogs;

    QString summary(const DataCheckWindow& w) {
        return control<QLabel>(&w, QStringLiteral("检查摘要"))->text();
    }

private slots:
    void init() {
        m_dir = std::make_unique<QTemporaryDir>();
        m_db =
            Database::open(ConnectionDescription::sqliteFile(m_dir->filePath(QStringLiteral("DataBase.mdb"))))
                .value();
        m_dialogs = std::make_unique<ScriptedDialogs>();
    }
    // Any report from finish fails the test. Reset order closes dialogs, then the database, and
    // only then deletes its directory.
    void cleanup() {
        QCOMPARE(m_dialogs->finish(), QString());
        m_dialogs.reset();
        m_db.reset();
        m_dir.reset();
    }

    // Counts traced from the fixture: the tax-number kind holds two findings, buyer 乙公司 and seller
    // 戊公司, and the kinds add up to 10.
    void everyKindWithItsCount() {
        checkfixture::fillOneOfEach(*m_db);
        DataCheckWindow w(*m_db, m_dir->path(), m_dir->path());
        QCOMPARE(w.windowTitle(), QStringLiteral("数据检查"));
        QCOMPARE(kindRows(w),
                 (QStringList{"合计与明细不符（1）", "明细无对应发票（1）", "密码区无对应发票（1）", "作废标记无对应发票（0）", "红字发票有误（0）",
                              "购货单位不存在（1）", "销货单位不存在（1）", "开票日期无法识别（1）",
                              "日期格式不规范（0）", "发票号重复（1）", "发票号不规范（0）", "金额不是数字（0）",
                              "明细金额不足一分（0）", "税率无法识别（0）", "税率格式不规范（0）",
                              "明细税额或价税合计不符（0）", "纳税人识别号有误（2）", "不含税单价不符（1）",
                              "外来触发器或视图（0）"}));
        QCOMPARE(summary(w), QStringLiteral("共发现10处问题。双击一行，打开相应的发票、单位或商品。"));
        QTreeWidgetItem* row = findingRow(w, datacheck::Kind::TaxNumber, QStringLiteral("乙公司"));
        QCOMPARE(row->text(1), QStringLiteral("购货单位纳税人识别号“91350100M000100Y44”校验位不正确"));
        for (const char* name : {"导出", "重算合计", "删除孤立记录"})
            QVERIFY(control<QPushButton>(&w, QString::fromUtf8(name))->isEnabled());
    }

    // On an empty database every count is 0, and the three action buttons are disabled because
    // nothing could be exported or repaired.
    void nothingFound() {
        DataCheckWindow w(*m_db, m_dir->path(), m_dir->path());
        QCOMPARE(summary(w), QStringLiteral("未发现问题。"));
        QCOMPARE(kindRows(w).first(), QStringLiteral("合计与明细不符（0）"));
        for (const char* name : {"导出", "重算合计", "删除孤立记录"})
            QVERIFY(!control<QPushButton>(&w, QString::fromUtf8(name))->isEnabled());
    }

    // A double-click emits a request for what the finding concerns. That is the invoice number,
    // the party's kind and id, or the goods id. 戊公司 and 墨水 are each the second row inserted into
    // their tables, hence id 2.
    void doubleClickAsksForWhatTheFindingConcerns() {
        checkfixture::fillOneOfEach(*m_db);
        DataCheckWindow w(*m_db, m_dir->path(), m_dir->path());
        // The window must be exposed so the mouse events reach the tree's viewport.
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        QSignalSpy invoices(&w, &DataCheckWindow::invoiceRequested);
        QSignalSpy parties(&w, &DataCheckWindow::partyRequested);
        QSignalSpy goods(&w, &DataCheckWindow::goodsRequested);

        doubleClick(findingRow(w, datacheck::Kind::UnreadableDate, QStringLiteral("00000004")));
        QCOMPARE(invoices.size(), 1);
        QCOMPARE(invoices.at(0).at(0).toString(), QStringLiteral("00000004"));
        doubleClick(findingRow(w, datacheck::Kind::TaxNumber, QStringLiteral("戊公司")));
        QCOMPARE(parties.size(), 1);
        QCOMPARE(parties.at(0).at(0).value<PartyStore::Kind>(), PartyStore::Kind::Seller);
        QCOMPARE(parties.at(0).at(1).toLongLong(), 2);
        doubleClick(findingRow(w, datacheck::Kind::GoodsPrice, QStringLiteral("墨水")));
        QCOMPARE(goods.size(), 1);
        QCOMPARE(goods.at(0).at(0).toLongLong(), 2);
        // An orphan has no invoice to open: the window says what can be done instead.
        doubleClick(findingRow(w, datacheck::Kind::OrphanLines, QStringLiteral("00000009")));
        // No further invoice request is emitted. The text checked next is the message the window
        // shows instead.
        QCOMPARE(invoices.size(), 1);
        QVERIFY(m_dialogs->lastText().contains(QStringLiteral("删除孤立明细和密码区")));
    }

    // The chosen name has no extension and the window appends .xlsx. The sheet holds a header row
    // and one row per finding, 11 in all.
    void exportWritesEveryFinding() {
        checkfixture::fillOneOfEach(*m_db);
        DataCheckWindow w(*m_db, m_dir->path(), m_dir->path());
        const QString chosen = m_dir->filePath(QStringLiteral("检查结果"));
        m_dialogs->answerSaveFile(chosen);
        click(&w, QStringLiteral("导出"));
        const QString written = chosen + QStringLiteral(".xlsx");
        QCOMPARE(m_dialogs->lastText(), QStringLiteral("已导出10条检查结果到“%1”。").arg(written));
        const QStringList rows = readback::rows(written, QStringLiteral("数据检查"));
        QCOMPARE(rows.size(), 11);
        QCOMPARE(rows.at(0), QStringLiteral("S:类别|S:发票号或名称|S:问题"));
        QCOMPARE(rows.at(1),
                 QStringLiteral("S:合计与明细不符|S:00000002|S:不含税总额900.00，明细合计1000.00；"
                                "总金额1070.00，明细合计1170.00"));
    }

    // Both repairs ask first with No as the default answer. Declining emits no dataRepaired, keeps
    // all ten findings and writes no log.
    void repairsAskFirstAndEnterAnswersNo() {
        checkfixture::fillOneOfEach(*m_db);
        DataCheckWindow w(*m_db, m_dir->path(), m_dir->path());
        QSignalSpy repaired(&w, &DataCheckWindow::dataRepaired);
        m_dialogs->answerQuestion(false);
        click(&w, QStringLiteral("重算合计"));
        m_dialogs->answerQuestion(false);
        click(&w, QStringLiteral("删除孤立记录"));
        QCOMPARE(m_dialogs->shown().size(), 2);
        for (const ScriptedDialogs::Shown& asked : m_dialogs->shown())
            QCOMPARE(asked.defaultAnswer, Dialogs::Default::No);
        QCOMPARE(m_dialogs->shown().at(0).text,
                 QStringLiteral(
                     "将按商品明细重算1张发票的不含税总额、总税额和总金额，原来的数值记入“%1”。\n是否重算？")
                     .arg(QDir::toNativeSeparators(repairs::logPath(m_dir->path()))));
        QCOMPARE(repaired.size(), 0);
        QCOMPARE(w.findings().size(), 10);
        QVERIFY(!QFile::exists(repairs::logPath(m_dir->path())));
    }

    // A 200/26 line under the repeated 00000005 makes both of its headers disagree, raising the
    // count from 1 to 3. Only 00000002 can be recomputed, so 2 remain and the button turns off.
    void repairTotals() {
        checkfixture::fillOneOfEach(*m_db);
        checkfixture::line(*m_db, QStringLiteral("00000005"), 200, 26); // two invoices, whose lines?
        DataCheckWindow w(*m_db, m_dir->path(), m_dir->path());
        QCOMPARE(kindRows(w).first(), QStringLiteral("合计与明细不符（3）"));
        QSignalSpy repaired(&w, &DataCheckWindow::dataRepaired);
        m_dialogs->answerQuestion(true);
        click(&w, QStringLiteral("重算合计"));
        QVERIFY(m_dialogs->texts().at(0).contains(
            QStringLiteral("\n发票号重复的1张发票无法确定明细归属，不重算。\n")));
        QCOMPARE(m_dialogs->lastText(), QStringLiteral("已重算1张发票的合计。"));
        QCOMPARE(repaired.size(), 1);
        QCOMPARE(kindRows(w).first(), QStringLiteral("合计与明细不符（2）")); // checked again
        QVERIFY(!control<QPushButton>(&w, QStringLiteral("重算合计"))->isEnabled());
    }

    // The two lines and one cipher row of 00000009 are removed, and both orphan kinds drop to 0.
    void deleteOrphans() {
        checkfixture::fillOneOfEach(*m_db);
        DataCheckWindow w(*m_db, m_dir->path(), m_dir->path());
        m_dialogs->answerQuestion(true);
        click(&w, QStringLiteral("删除孤立记录"));
        QCOMPARE(m_dialogs->lastText(), QStringLiteral("已删除2行商品明细、1行密码区。"));
        QCOMPARE(kindRows(w).mid(1, 2), (QStringList{"明细无对应发票（0）", "密码区无对应发票（0）"}));
        QVERIFY(!control<QPushButton>(&w, QStringLiteral("删除孤立记录"))->isEnabled());
    }

    // 2026年3月9日 adds one date in a non-standard format. After rewriting, 00000004's 2026-02-30
    // still counts as unreadable, since no valid date can be written for it.
    void normaliseDates() {
        checkfixture::fillOneOfEach(*m_db);
        checkfixture::invoice(*m_db, QStringLiteral("00000006"), QStringLiteral("2026年3月9日"), 0, 0, 0);
        DataCheckWindow w(*m_db, m_dir->path(), m_dir->path());
        QCOMPARE(kindRows(w).at(8), QStringLiteral("日期格式不规范（1）"));
        m_dialogs->answerQuestion(true);
        click(&w, QStringLiteral("规范日期"));
        QCOMPARE(m_dialogs->texts().at(0),
                 QStringLiteral("将把1张发票的开票日期改写为yyyy-MM-dd，原来的写法记入“%1”。\n是否改写？")
                     .arg(QDir::toNativeSeparators(repairs::logPath(m_dir->path()))));
        QCOMPARE(m_dialogs->lastText(), QStringLiteral("已规范1张发票的开票日期。"));
        QCOMPARE(kindRows(w).mid(7, 2), (QStringList{"开票日期无法识别（1）", "日期格式不规范（0）"}));
        QVERIFY(!control<QPushButton>(&w, QStringLiteral("规范日期"))->isEnabled());
    }
};

// Needs a full application because the window and its widgets are created.
QTEST_MAIN(TestCheckWindow)
#include "test_checkwindow.moc"
