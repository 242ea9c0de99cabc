// The windows the main window opens from its buttons and menus, and its reload when they close.
#include "workbenchfixture.h"

#include "../support/windowtest.h"

#include <QAction>
#include <QDialog>

using windowtest::withModal;

class TestOpenedWindows : public QObject {
    Q_OBJECT

    std::unique_ptr<WorkbenchFixture> f;

private slots:
    void init() { f = std::make_unique<WorkbenchFixture>(); }
    void cleanup() {
        QCOMPARE(f->dialogs().finish(), QString());
        f.reset();
    }

    void partyWindowsReloadTheNameLists_data() {
        QTest::addColumn<QString>("trigger");
        QTest::addColumn<QString>("window");
        QTest::newRow("新增购货单位") << QStringLiteral("Command2") << QStringLiteral("购货单位");
        QTest::newRow("新增销货单位") << QStringLiteral("Command3") << QStringLiteral("销货单位");
        QTest::newRow("menu 购货单位") << QStringLiteral("buyers") << QStringLiteral("购货单位");
        QTest::newRow("menu 商品信息") << QStringLiteral("goods") << QStringLiteral("商品信息");
    }
    void partyWindowsReloadTheNameLists() {
        QFETCH(QString, trigger);
        QFETCH(QString, window);
        f->addInvoice(QStringLiteral("00000001"));
        f->addInvoice(QStringLiteral("00000002"));
        MainWindow& w = f->open();
        QVERIFY(w.form().viewInvoice(QStringLiteral("00000001")));
        QVERIFY(withModal<QDialog>(
            [&] {
                if (auto* action = w.findChild<QAction*>(trigger))
                    action->trigger();
                else
                    f->click(trigger);
            },
            [&](QDialog* opened) {
                QCOMPARE(opened->objectName(), window);
                f->addBuyer(QStringLiteral("刚加的购货单位"));
                f->addSeller(QStringLiteral("刚加的销货单位"));
            }));
        QCOMPARE(w.form().shownNumber(), QStringLiteral("00000001"));
        QCOMPARE(f->combo(QStringLiteral("G_名称"))->itemText(0), QStringLiteral("刚加的购货单位"));
        QCOMPARE(f->combo(QStringLiteral("X_名称"))->itemText(0), QStringLiteral("刚加的销货单位"));
    }

    void printOptionsOpenWithTheirHint() {
        MainWindow& w = f->open();
        w.form().setTemplateFolder(QString());
        QVERIFY(withModal<QDialog>(
            [&] { w.findChild<QAction*>(QStringLiteral("PrintSelect"))->trigger(); },
            [&](QDialog*) { QCOMPARE(w.form().tips().hint(), QStringLiteral("可设置某些项目是否打印")); }));
        QCOMPARE(w.form().templateFolder(), QStringLiteral("默认模板"));
    }

    void calculatorsOpenFromTheMenu() {
        MainWindow& w = f->open();
        for (const QString& name : {QStringLiteral("taxcalc"), QStringLiteral("reversecalc")}) {
            QVERIFY(withModal<QDialog>([&] { w.findChild<QAction*>(name)->trigger(); },
                                       [](QDialog* calculator) { QVERIFY(calculator->isModal()); }));
        }
    }
};

QTEST_MAIN(TestOpenedWindows)
#include "test_openedwindows.moc"
