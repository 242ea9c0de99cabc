/*
 * Drives the buyer and seller edit and list dialogs, and checks their messages, what the list
 * views show and select, and what the party tables hold. Each test gets a new TestFixture from
 * init. buyers() and sellers() wrap its database in a PartyStore of the matching kind, while the
 * fixture's scripted dialogs record message boxes and give scripted answers to questions. The
 * helpers read a list view through its model: headers returns the column titles, rowTexts a row's
 * cell texts and selectedRow the single selected row. The buyer editor saves with Command2 and the
 * seller editor with Command3.
 */
#include "../support/damagedpage.h"
#include "../support/testfixture.h"
#include "../support/windowtest.h"
#include "masterdata/buyereditdialog.h"
#include "masterdata/buyerlistdialog.h"
#include "masterdata/sellereditdialog.h"
#include "masterdata/sellerlistdialog.h"
#include "store/invoicestore.h"
#include "ui/scripteddialogs.h"

#include <QHeaderView>
#include <QLabel>
#include <QSqlQuery>
#include <QTreeView>

using namespace windowtest;

namespace {
// A single space. The editors put it into an empty checked field, and it is how a value meant to
// be empty is stored.
const QString kBlank = QStringLiteral(" ");

// Every field is filled, so no required-field check fires unless a test blanks a field.
Party party(const QString& name, const QString& taxId = QStringLiteral("9144")) {
    Party p;
    p.name = name;
    p.taxId = taxId;
    p.addressPhone = QStringLiteral("广州 020-1");
    p.bank = QStringLiteral("工行 622");
    p.payee = QStringLiteral("甲");
    p.reviewer = QStringLiteral("乙");
    p.drawer = QStringLiteral("丙");
    return p;
}

QStringList headers(const QTreeView* list) {
    QStringList texts;
    for (int i = 0; i < list->model()->columnCount(); ++i)
        texts << list->model()->headerData(i, Qt::Horizontal).toString();
    return texts;
}

QStringList rowTexts(const QTreeView* list, int row) {
    QStringList texts;
    for (int i = 0; i < list->model()->columnCount(); ++i)
        texts << list->model()->index(row, i).data().toString();
    return texts;
}

int selectedRow(const QTreeView* list) {
    const QModelIndexList rows = list->selectionModel()->selectedRows();
    // Returns -1 when no row or several rows are selected, so any comparison with a real row then
    // fails.
    return rows.size() == 1 ? rows.first().row() : -1;
}
} // namespace

class TestPartyWindows : public QObject {
    Q_OBJECT

    std::optional<TestFixture> m_f;

    // Each call makes a new store of the given kind on the fixture's database.
    PartyStore buyers() { return PartyStore(m_f->db(), PartyStore::Kind::Buyer); }
    PartyStore sellers() { return PartyStore(m_f->db(), PartyStore::Kind::Seller); }

private slots:
    void init() {
        m_f.emplace();
    }
    void cleanup() {
        // The problems are taken and the fixture reset before the check, because a failing
        // QVERIFY2 returns from the slot at once.
        const QString problems = m_f->dialogs().finish();
        m_f.reset();
        QVERIFY2(problems.isEmpty(), qPrintable(problems));
    }

    void buyerWithOnlyANameTakesFourPresses() {
        BuyerEditDialog w(m_f->db(), std::nullopt);
        typeText(field(&w, QStringLiteral("G_K名称")), QStringLiteral("甲公司"));
        const QStringList messages{QStringLiteral("识别号不能为空，如需为空，请用空格代替！"),
                                   QStringLiteral("地址电话不能为空，如需为空，请用空格代替！"),
                                   QStringLiteral("开户行不能为空，如需为空，请用空格代替！")};
        const QStringList fields{QStringLiteral("G_K识别号"), QStringLiteral("G_K地址电话"),
                                 QStringLiteral("G_K开户行")};
        // Each press stops at the first empty checked field after the name and fills it with
        // kBlank. It says so under kAppTitle without an icon and stores nothing, so the fourth
        // press saves.
        for (int press = 0; press < 3; ++press) {
            click(&w, QStringLiteral("Command2"));
            QCOMPARE(m_f->dialogs().lastText(), messages[press]);
            QCOMPARE(m_f->dialogs().shown().last().title, kAppTitle);
            QCOMPARE(m_f->dialogs().shown().last().icon, Dialogs::Icon::None);
            QCOMPARE(field(&w, fields[press])->text(), kBlank);
            QVERIFY(buyers().list()->isEmpty());
        }
        click(&w, QStringLiteral("Command2"));
        QCOMPARE(m_f->dialogs().lastText(), QStringLiteral("购货单位新增成功！"));
        QCOMPARE(m_f->dialogs().shown().last().title, QStringLiteral("软件提示"));
        // The record is added and the dialog accepted, and saved() returns the record with its
        // stored id.
        QCOMPARE(w.result(), int(QDialog::Accepted));
        const Party stored = buyers().list()->value(0);
        QCOMPARE(stored.name, QStringLiteral("甲公司"));
        QCOMPARE(stored.taxId, kBlank);
        QCOMPARE(stored.addressPhone, kBlank);
        QCOMPARE(stored.bank, kBlank);
        QCOMPARE(w.saved().id, stored.id);
    }

    void buyerWithoutANameIsAccepted() {
        BuyerEditDialog w(m_f->db(), std::nullopt);
        for (const QString& name :
             {QStringLiteral("G_K识别号"), QStringLiteral("G_K地址电话"), QStringLiteral("G_K开户行")})
            typeText(field(&w, name), QStringLiteral("x"));
        // The name is not among the buyer's checked fields, so an empty name is saved once the
        // other three fields are filled.
        click(&w, QStringLiteral("Command2"));
        QCOMPARE(m_f->dialogs().texts(), QStringList{QStringLiteral("购货单位新增成功！")});
        QCOMPARE(buyers().list()->value(0).name, QString());
    }

    void sellerWithOnlyANameTakesSevenPresses() {
        SellerEditDialog w(m_f->db(), std::nullopt);
        typeText(field(&w, QStringLiteral("X_名称")), QStringLiteral("乙公司"));
        const QList<std::pair<QString, QString>> checks{
            {QStringLiteral("X_识别号"), QStringLiteral("识别号不能为空，如需为空，请用空格代替！")},
            {QStringLiteral("X_地址电话"), QStringLiteral("地址电话不能为空，如需为空，请用空格代替！")},
            {QStringLiteral("X_开户行"), QStringLiteral("开户行不能为空，如需为空，请用空格代替！")},
            {QStringLiteral("X_收款人"), QStringLiteral("收款人不能为空，如需为空，请用空格代替！")},
            {QStringLiteral("X_复核"), QStringLiteral("复核不能为空，如需为空，请用空格代替！")},
            {QStringLiteral("X_开票人"), QStringLiteral("开票人行不能为空，如需为空，请用空格代替！")}};
        // The seller has six checked fields after the name. Six presses fill them one by one and
        // the seventh saves, with each press adding one message.
        for (const auto& [name, message] : checks) {
            click(&w, QStringLiteral("Command3"));
            QCOMPARE(m_f->dialogs().lastText(), message);
            QCOMPARE(m_f->dialogs().shown().last().title, kAppTitle);
            QCOMPARE(m_f->dialogs().shown().last().icon, Dialogs::Icon::None);
            QCOMPARE(field(&w, name)->text(), kBlank);
            QVERIFY(sellers().list()->isEmpty());
        }
        click(&w, QStringLiteral("Command3"));
        QCOMPARE(m_f->dialogs().texts().size(), 7);
        QCOMPARE(m_f->dialogs().lastText(), QStringLiteral("销货单位新增成功！"));
        const Party stored = sellers().list()->value(0);
        QCOMPARE(stored.name, QStringLiteral("乙公司"));
        for (const QString& value :
             {stored.taxId, stored.addressPhone, stored.bank, stored.payee, stored.reviewer, stored.drawer})
            QCOMPARE(value, kBlank);
    }

    void sellerNeedsANameInBothModes() {
        const qint64 id = sellers().insert(party(QStringLiteral("乙公司"))).value();
        {
            SellerEditDialog w(m_f->db(), std::nullopt);
            click(&w, QStringLiteral("Command3"));
            QCOMPARE(m_f->dialogs().texts(), QStringList{QStringLiteral("销货单位名称不能为空，请输入名称！")});
            QCOMPARE(m_f->dialogs().shown().last().title, QStringLiteral("软件提示"));
            // The name check comes before the blank-filling, so 识别号 is still empty after the
            // refused press.
            QVERIFY(field(&w, QStringLiteral("X_识别号"))->text().isEmpty());
        }
        m_f->dialogs().clearShown();
        Party shown = *sellers().byId(id).value();
        SellerEditDialog w(m_f->db(), shown);
        field(&w, QStringLiteral("X_名称"))->clear();
        // Modifying an existing seller still requires a name.
        click(&w, QStringLiteral("Command3"));
        QCOMPARE(m_f->dialogs().texts(), QStringList{QStringLiteral("销货单位名称不能为空，请输入名称！")});
        // Any other field may be emptied when modifying.
        typeText(field(&w, QStringLiteral("X_名称")), QStringLiteral("丁"));
        field(&w, QStringLiteral("X_复核"))->clear();
        // Emptying 复核 while modifying is accepted and stores an empty text, and fields not touched
        // keep their values.
        click(&w, QStringLiteral("Command3"));
        QCOMPARE(m_f->dialogs().lastText(), QStringLiteral("销货单位修改成功！"));
        const Party stored = *sellers().byId(id).value();
        QCOMPARE(stored.name, QStringLiteral("丁"));
        QCOMPARE(stored.reviewer, QString());
        QCOMPARE(stored.drawer, QStringLiteral("丙"));
    }

    void buyerListShowsTrimmedRowsAndModifiesInPlace() {
        // Stored names are listed with surrounding spaces trimmed. The third row, inserted by SQL
        // with only a name, shows empty texts in its other cells.
        buyers().insert(party(QStringLiteral(" 甲公司 ")));
        const qint64 second = buyers().insert(party(QStringLiteral("乙公司"))).value();
        QSqlQuery q(m_f->db().connection());
        QVERIFY(q.exec(QStringLiteral("INSERT INTO 购货单位(G_名称) VALUES('无详情')")));

        BuyerListDialog w(m_f->db());
        QTreeView* list = control<QTreeView>(&w, QStringLiteral("ListView1"));
        QCOMPARE(w.windowTitle(), QStringLiteral("购货单位"));
        QCOMPARE(headers(list),
                 (QStringList{QStringLiteral("编号"), QStringLiteral("名称"), QStringLiteral("识别号"),
                              QStringLiteral("地址电话"), QStringLiteral("开户行")}));
        QCOMPARE(list->model()->rowCount(), 3);
        QCOMPARE(rowTexts(list, 0).value(1), QStringLiteral("甲公司"));
        QCOMPARE(rowTexts(list, 2), (QStringList{QStringLiteral("3"), QStringLiteral("无详情"), QString(),
                                                 QString(), QString()}));
        // The first row is selected on opening, and the import button is disabled because no
        // importer is set.
        QCOMPARE(selectedRow(list), 0);
        QVERIFY(!control<QPushButton>(&w, QStringLiteral("Command1"))->isEnabled());
        QCOMPARE(control<QPushButton>(&w, QStringLiteral("Command1"))->text(), QStringLiteral("导入&R"));

        // 修改 edits the selected row; texts with quotes are stored as typed.
        list->setCurrentIndex(list->model()->index(1, 0));
        QVERIFY(withModal<BuyerEditDialog>(
            [&] { click(&w, QStringLiteral("修改")); },
            [](BuyerEditDialog* editor) {
                QCOMPARE(field(editor, QStringLiteral("ID"))->text(), QStringLiteral("2"));
                QCOMPARE(field(editor, QStringLiteral("G_K名称"))->text(), QStringLiteral("乙公司"));
                // retype replaces the name with one that has quotes and outer spaces, and the bank
                // is cleared.
                retype(field(editor, QStringLiteral("G_K名称")), QStringLiteral(" 乙'公司\" "));
                field(editor, QStringLiteral("G_K开户行"))->clear();
                click(editor, QStringLiteral("Command2"));
            }));
        QCOMPARE(m_f->dialogs().texts(), QStringList{QStringLiteral("购货单位修改成功！")});
        // The modify message carries the title 提示, unlike the 软件提示 of an add. The row is updated
        // in place with the name as typed, untrimmed, and no row is added.
        QCOMPARE(m_f->dialogs().shown().last().title, QStringLiteral("提示"));
        QCOMPARE(rowTexts(list, 1).value(1), QStringLiteral(" 乙'公司\" "));
        const Party stored = *buyers().byId(second).value();
        QCOMPARE(stored.name, QStringLiteral(" 乙'公司\" "));
        QCOMPARE(stored.bank, QString());
        QCOMPARE(buyers().list()->size(), 3);
    }

    // The list shows a blank field as empty, but modifying another field must not turn that blank,
    // which is how a party value meant to be empty is stored, into an empty text.
    void modifyKeepsTheFieldsNotTouched_data() {
        QTest::addColumn<bool>("seller");
        QTest::newRow("buyer") << false;
        QTest::newRow("seller") << true;
    }
    void modifyKeepsTheFieldsNotTouched() {
        QFETCH(bool, seller);
        // The tax id, address-phone, bank and drawer are stored as kBlank, and the list shows
        // column 2 as empty.
        Party blanks = party(QStringLiteral("甲公司"), kBlank);
        blanks.addressPhone = blanks.bank = blanks.drawer = kBlank;
        PartyStore store = seller ? sellers() : buyers();
        const qint64 id = store.insert(blanks).value();
        const QString nameField = seller ? QStringLiteral("X_名称") : QStringLiteral("G_K名称");
        const QString saveButton = seller ? QStringLiteral("Command3") : QStringLiteral("Command2");

        std::unique_ptr<QDialog> w;
        if (seller)
            w = std::make_unique<SellerListDialog>(m_f->db());
        else
            w = std::make_unique<BuyerListDialog>(m_f->db());
        QTreeView* list = control<QTreeView>(w.get(), QStringLiteral("ListView1"));
        QCOMPARE(rowTexts(list, 0).value(2), QString());
        // 修改 opens the editor on the selected first row, where only the name is retyped before
        // saving.
        QVERIFY(withModal<QDialog>([&] { click(w.get(), QStringLiteral("修改")); },
                                   [&](QDialog* editor) {
                                       retype(field(editor, nameField), QStringLiteral("乙公司"));
                                       click(editor, saveButton);
                                   }));
        const Party stored = *store.byId(id).value();
        QCOMPARE(stored.name, QStringLiteral("乙公司"));
        // The blanks come back as kBlank, not as empty texts.
        QCOMPARE(stored.taxId, kBlank);
        QCOMPARE(stored.addressPhone, kBlank);
        QCOMPARE(stored.bank, kBlank);
        if (seller)
            QCOMPARE(stored.drawer, kBlank);
    }

    void listAddsTheNewRowAndSelectsIt() {
        sellers().insert(party(QStringLiteral("乙公司")));
        SellerListDialog w(m_f->db());
        QTreeView* list = control<QTreeView>(&w, QStringLiteral("ListView1"));
        // The seller list titles column 0 序列 and has 8 columns.
        QCOMPARE(headers(list).value(0), QStringLiteral("序列"));
        QCOMPARE(headers(list).size(), 8);
        QVERIFY(withModal<SellerEditDialog>([&] { click(&w, QStringLiteral("新增")); },
                                            [](SellerEditDialog* editor) {
                                                // Every field gets 新 with a trailing space, so none
                                                // is blank-filled and the save takes one press.
                                                for (const QString& name :
                                                     {QStringLiteral("X_名称"), QStringLiteral("X_识别号"),
                                                      QStringLiteral("X_地址电话"),
                                                      QStringLiteral("X_开户行"), QStringLiteral("X_收款人"),
                                                      QStringLiteral("X_复核"), QStringLiteral("X_开票人")})
                                                    typeText(field(editor, name), QStringLiteral("新 "));
                                                click(editor, QStringLiteral("Command3"));
                                            }));
        QCOMPARE(list->model()->rowCount(), 2);
        // The new row is appended and selected. Column 7 shows the typed text untrimmed, and
        // column 0 shows the record's stored id.
        QCOMPARE(selectedRow(list), 1);
        QCOMPARE(rowTexts(list, 1).value(7), QStringLiteral("新 "));
        QCOMPARE(rowTexts(list, 1).value(0), QString::number(sellers().list()->last().id));
    }

    // A buyer another workstation adds shows within two seconds; the operator's row stays selected
    // whether the new one lands below it (order of entry) or above it (sorted by name).
    void aBuyerAddedElsewhereShowsKeepingTheSelection_data() {
        QTest::addColumn<bool>("byName");
        QTest::addColumn<QStringList>("names");
        QTest::newRow("order of entry") << false << QStringList({"甲公司", "乙公司", "丙公司"});
        QTest::newRow("by name") << true << QStringList({"丙公司", "乙公司", "甲公司"});
    }
    // In order of entry, the chosen row 1 is 乙公司 and the new 丙公司 lands below it at row 2. Sorted
    // by name, the chosen row 1 is 甲公司 and 丙公司 sorts above it, so the selection has to follow 甲公司
    // to row 2.
    void aBuyerAddedElsewhereShowsKeepingTheSelection() {
        QFETCH(bool, byName);
        QFETCH(QStringList, names);
        buyers().insert(party(QStringLiteral("甲公司")));
        buyers().insert(party(QStringLiteral("乙公司")));
        BuyerListDialog w(m_f->db());
        w.show();
        QTreeView* list = control<QTreeView>(&w, QStringLiteral("ListView1"));
        if (byName)
            list->sortByColumn(1, Qt::AscendingOrder);
        list->setCurrentIndex(list->model()->index(1, 0));
        const QString chosen = rowTexts(list, 1).value(1);

        // A second connection opened from the same description inserts the buyer without going
        // through the list window.
        auto elsewhere = Database::open(m_f->db().description());
        QVERIFY(elsewhere.ok());
        QVERIFY(
            PartyStore(**elsewhere, PartyStore::Kind::Buyer).insert(party(QStringLiteral("丙公司"))).ok());

        // Polls until the list shows 3 rows, and fails after 2000 ms.
        QTRY_COMPARE_WITH_TIMEOUT(list->model()->rowCount(), 3, 2000);
        QStringList shown;
        for (int row = 0; row < 3; ++row)
            shown << rowTexts(list, row).value(1);
        QCOMPARE(shown, names);
        QCOMPARE(rowTexts(list, selectedRow(list)).value(1), chosen);
    }

    // Without a selected row there is no key to update: 修改 and a double-click open nothing.
    void modifyWithoutASelectedRowDoesNothing() {
        buyers().insert(party(QStringLiteral("甲公司")));
        BuyerListDialog w(m_f->db());
        QTreeView* list = control<QTreeView>(&w, QStringLiteral("ListView1"));
        list->clearSelection();
        // No editor opens, so withModal reports false. 删除 with no selection then asks no question.
        QVERIFY(
            !withModal<BuyerEditDialog>([&] { click(&w, QStringLiteral("修改")); }, [](BuyerEditDialog*) {}));
        click(&w, QStringLiteral("删除"));
        QVERIFY(m_f->dialogs().texts().isEmpty());
    }

    // Answers yes or no, with the buyer either unused or used by two invoices.
    void deleteAsksFirst_data() {
        QTest::addColumn<bool>("yes");
        QTest::addColumn<int>("invoices");
        QTest::newRow("yes") << true << 0;
        QTest::newRow("no") << false << 0;
        QTest::newRow("yes, used by invoices") << true << 2;
        QTest::newRow("no, used by invoices") << false << 2;
    }
    void deleteAsksFirst() {
        QFETCH(bool, yes);
        QFETCH(int, invoices);
        buyers().insert(party(QStringLiteral("甲公司")));
        const qint64 id = buyers().insert(party(QStringLiteral("乙公司"))).value();
        // Each invoice refers to the second buyer by its id as text, with the numbers 00000000 and
        // 00000001 and an empty cipher area.
        for (int i = 0; i < invoices; ++i) {
            InvoiceHeader h;
            h.number = QStringLiteral("0000000%1").arg(i);
            h.buyerId = QString::number(id);
            InvoiceStore(m_f->db()).insert(h, CipherArea());
        }

        BuyerListDialog w(m_f->db());
        QTreeView* list = control<QTreeView>(&w, QStringLiteral("ListView1"));
        // Row 1 is the second buyer, the one the question names.
        list->setCurrentIndex(list->model()->index(1, 0));
        m_f->dialogs().answerQuestion(yes);
        click(&w, QStringLiteral("删除"));

        const ScriptedDialogs::Shown asked = m_f->dialogs().shown().value(0);
        QCOMPARE(asked.icon, Dialogs::Icon::None);
        QCOMPARE(asked.title, kAppTitle);
        QString question = QStringLiteral("确认删除第[%1]条购货单位信息吗?").arg(id);
        // When invoices use the buyer, the question gains a line with their count. The expected
        // text holds 2 because only the rows with 2 invoices take this path.
        if (invoices > 0)
            question += QStringLiteral("\n\n已有2张发票使用该购货单位，删除后这些发票将不再显示它的信息。");
        QCOMPARE(asked.text, question);
        // Yes removes the row from both the table and the list, and either way the selection ends
        // on row 0.
        QCOMPARE(list->model()->rowCount(), yes ? 1 : 2);
        QCOMPARE(buyers().list()->size(), yes ? 1 : 2);
        QCOMPARE(selectedRow(list), 0);
    }

    // A long list opens with its first page and reads the rest as it scrolls; the key of a row read
    // later is its record's own, and a header click sorts the whole table, not the rows read so far.
    void longListReadsAsItScrollsAndSortsByHeader() {
        {
            QSqlDatabase db = m_f->db().connection();
            QVERIFY(db.transaction());
            QSqlQuery q(db);
            QVERIFY(q.prepare(QStringLiteral("INSERT INTO 购货单位(G_名称,G_识别号) VALUES(?,?)")));
            // Inserted in one transaction: names 单位0001 to 单位1000 zero-padded to four digits, with
            // 识别号 counting down from 999 to 0.
            for (int i = 1; i <= 1000; ++i) {
                q.addBindValue(QStringLiteral("单位%1").arg(i, 4, 10, QLatin1Char('0')));
                q.addBindValue(QString::number(1000 - i));
                QVERIFY(q.exec());
            }
            QVERIFY(db.commit());
        }
        BuyerListDialog w(m_f->db());
        QTreeView* list = control<QTreeView>(&w, QStringLiteral("ListView1"));
        QAbstractItemModel* model = list->model();
        QCOMPARE(model->rowCount(), 1000); // counted at once, read as shown
        QCOMPARE(selectedRow(list), 0);

        // Row 899 is the 900th record, beyond the first rows read, and the question must name its
        // own key, 900.
        list->setCurrentIndex(model->index(899, 0));
        m_f->dialogs().answerQuestion(false);
        click(&w, QStringLiteral("删除"));
        QCOMPARE(m_f->dialogs().lastText(), QStringLiteral("确认删除第[900]条购货单位信息吗?"));

        // Ascending 识别号 puts 0, the tax id of 单位1000, first. Descending by name puts 单位1000 and
        // then 单位0999 first. Both come from the end of the whole table.
        list->header()->setSortIndicator(2, Qt::AscendingOrder); // 识别号: the last buyer first
        QCOMPARE(rowTexts(list, 0).value(1), QStringLiteral("单位1000"));
        list->header()->setSortIndicator(1, Qt::DescendingOrder);
        QCOMPARE(rowTexts(list, 0).value(1), QStringLiteral("单位1000"));
        QCOMPARE(rowTexts(list, 1).value(1), QStringLiteral("单位0999"));
    }

    // A page of the table that cannot be read is a database error, not a shorter list.
    void damagedTableIsReportedAndListsNothing() {
        const QString path = m_f->db().path();
        {
            QSqlDatabase db = m_f->db().connection();
            QVERIFY(db.transaction());
            QSqlQuery q(db);
            QVERIFY(q.prepare(QStringLiteral("INSERT INTO 销货单位(X_名称) VALUES(?)")));
            // Writes 300 rows: the 150th holds MARKER and each of the others holds 100 x
            // characters, so the table spans several pages with the marker on one of them.
            for (int i = 1; i <= 300; ++i) {
                q.addBindValue(i == 150 ? QStringLiteral("MARKER") : QString(100, QLatin1Char('x')));
                QVERIFY(q.exec());
            }
            QVERIFY(db.commit());
        }
        bool damaged = false;
        m_f->reopen([&] { damaged = damagedpage::overwritePageHolding(path, QStringLiteral("MARKER")); });
        // damaged tells whether overwritePageHolding reported overwriting the page that holds
        // MARKER.
        QVERIFY(damaged);

        SellerListDialog w(m_f->db());
        // Opening the list reports SQLite's malformed-image error under 数据库错误 and lists no row at
        // all, rather than only the readable ones.
        QCOMPARE(m_f->dialogs().texts(),
                 QStringList{QStringLiteral("数据库错误：database disk image is malformed")});
        QCOMPARE(control<QTreeView>(&w, QStringLiteral("ListView1"))->model()->rowCount(), 0);
    }

    void sellerDeleteNamesTheRow() {
        const qint64 id = sellers().insert(party(QStringLiteral("乙公司"))).value();
        SellerListDialog w(m_f->db());
        // The only row is selected on opening, so the question names its id.
        m_f->dialogs().answerQuestion(true);
        click(&w, QStringLiteral("删除"));
        QCOMPARE(m_f->dialogs().lastText(), QStringLiteral("确认删除第[%1]条销货单位信息吗?").arg(id));
        QVERIFY(sellers().list()->isEmpty());
        QCOMPARE(control<QTreeView>(&w, QStringLiteral("ListView1"))->model()->rowCount(), 0);
        // No rows are left, so no question is asked.
        click(&w, QStringLiteral("删除")); // an empty list: nothing to ask
    }

    // A number that fails its check is warned about under the field, once it is typed or at once
    // when stored, and saved as typed all the same.
    void taxNumberCheckWarnsNeverRefuses() {
        // This number fails the check, so the warning label shows as soon as the stored record
        // loads.
        Party stored = party(QStringLiteral("甲公司"), QStringLiteral("91350100M000100Y44"));
        stored.id = buyers().insert(stored).value();
        BuyerEditDialog w(m_f->db(), stored);
        auto* warning = control<QLabel>(&w, QStringLiteral("识别号提示"));
        QVERIFY(!warning->isHidden());
        QCOMPARE(warning->text(), QStringLiteral("纳税人识别号校验位不正确，请核对"));

        QLineEdit* number = field(&w, QStringLiteral("G_K识别号"));
        // A number that passes hides the label, and a 17-character number is not checked.
        retype(number, QStringLiteral("91350100M000100Y43"));
        QVERIFY(warning->isHidden());
        retype(number, QStringLiteral("91350100M000100Y4"));
        QVERIFY(warning->isHidden()); // 17 characters: an older number
        // The letter O in place of the digit 0 fails the check, but only editingFinished shows the
        // warning.
        retype(number, QStringLiteral("91350100MO00100Y43"));
        QVERIFY(warning->isHidden()); // not while typing
        emit number->editingFinished();
        QVERIFY(!warning->isHidden());

        // Saving is not refused, and the failing number is stored as typed.
        click(&w, QStringLiteral("Command2"));
        QCOMPARE(m_f->dialogs().texts(), QStringList{QStringLiteral("购货单位修改成功！")});
        QCOMPARE(buyers().byId(stored.id).value()->taxId, QStringLiteral("91350100MO00100Y43"));
    }

    void taxNumberWarningOfSellers() {
        // Sellers get the same label: 1 fails, while a single blank shows no warning.
        SellerEditDialog w(m_f->db(), party(QStringLiteral("乙公司"), QStringLiteral("1")));
        QVERIFY(!control<QLabel>(&w, QStringLiteral("识别号提示"))->isHidden());
        SellerEditDialog fine(m_f->db(), party(QStringLiteral("丙公司"), kBlank));
        QVERIFY(control<QLabel>(&fine, QStringLiteral("识别号提示"))->isHidden());
    }
};

QTEST_MAIN(TestPartyWindows)
#include "test_partywindows.moc"
