// A new invoice on the next sheet of the stock: the number proposed from the oldest roll with sheets
// left, a number outside every roll asked about, a roll running out said in the status line.
#include "workbenchfixture.h"

#include "store/stockstore.h"

#include <QStatusBar>

class TestStockSheets : public QObject {
    Q_OBJECT

    std::unique_ptr<WorkbenchFixture> f;

    void addRoll(const char* code, const char* first, const char* last, QDate received) {
        QVERIFY(StockStore(f->db())
                    .add(StockRoll{0, QString::fromLatin1(code), QStringLiteral("专用发票"), QString::fromLatin1(first),
                                   QString::fromLatin1(last), received})
                    .ok());
    }

    void addUsed(const QString& number, const QString& code) {
        InvoiceHeader h = WorkbenchFixture::header(number);
        h.areaCode = code;
        f->addInvoice(h);
    }

    // The rest a save asks for: both parties and a cipher area.
    void fillTheRest() {
        f->choose(QStringLiteral("G_名称"), 0);
        f->choose(QStringLiteral("X_名称"), 0);
        f->click(QStringLiteral("write84"));
    }

private slots:
    void init() {
        f = std::make_unique<WorkbenchFixture>();
        f->addBuyer(QStringLiteral("购货甲"));
        f->addSeller(QStringLiteral("销货乙"));
    }
    void cleanup() {
        QCOMPARE(f->dialogs().finish(), QString());
        f.reset();
    }

    // The oldest roll comes first; its next sheet follows its highest number used, passing one that
    // an invoice under another code already holds; nine sheets left are said.
    void nextSheetOfTheOldestRoll() {
        addRoll("3200261131", "00000001", "00000050", QDate(2026, 12, 1));
        addRoll("3200261130", "00000001", "00000012", QDate(2026, 11, 1));
        addUsed(QStringLiteral("00000001"), QStringLiteral("3200261130"));
        addUsed(QStringLiteral("00000002"), QStringLiteral("3200261130"));
        addUsed(QStringLiteral("00000003"), QStringLiteral("4400"));
        MainWindow& w = f->open();
        f->click(QStringLiteral("新增发票"));
        QCOMPARE(f->text(QStringLiteral("发票号")), QStringLiteral("00000004"));
        QCOMPARE(f->text(QStringLiteral("地区代码")), QStringLiteral("3200261130"));
        QVERIFY(!w.form().isChanged());
        QCOMPARE(w.statusBar()->currentMessage(),
                 QStringLiteral("发票代码3200261130的发票段00000001-00000012只剩9份，请及时领用。"));
        fillTheRest();
        f->click(QStringLiteral("保存发票"));
        QCOMPARE(f->dialogs().lastText(), QStringLiteral("发票信息添加成功！"));
        QCOMPARE(f->stored(QStringLiteral("00000004"))->areaCode, QStringLiteral("3200261130"));
    }

    // A number on no roll of its code is saved only when the operator says so; Enter says 否.
    void aNumberOutsideEveryRollIsAskedAbout() {
        addRoll("3200261130", "00000001", "00000050", QDate(2026, 12, 1));
        f->open();
        f->click(QStringLiteral("新增发票"));
        f->type(QStringLiteral("发票号"), QStringLiteral("00000099"));
        fillTheRest();
        f->dialogs().answerQuestion(false, Dialogs::Default::No);
        f->click(QStringLiteral("保存发票"));
        QCOMPARE(f->dialogs().lastText(), QStringLiteral("发票号00000099不在已领用的发票段内，是否仍要保存？"));
        QVERIFY(!f->stored(QStringLiteral("00000099")));

        // The right number under another code is no sheet of the roll either.
        f->type(QStringLiteral("发票号"), QStringLiteral("00000007"));
        f->type(QStringLiteral("地区代码"), QStringLiteral("4400"));
        f->dialogs().answerQuestion(true);
        f->click(QStringLiteral("保存发票"));
        QCOMPARE(f->dialogs().lastText(), QStringLiteral("发票信息添加成功！"));
        QVERIFY(f->stored(QStringLiteral("00000007")));
    }
};

QTEST_MAIN(TestStockSheets)
#include "test_stocksheets.moc"
