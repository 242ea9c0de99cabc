// The windows the main window opens from its buttons and menus, and its reload when they close.
#include "workbenchfixture.h"

#include "../support/windowtest.h"
#include "app/datafolder.h"
#include "printing/templateeditorwindow.h"
#include "printing/templatefolders.h"

#include <QAction>
#include <QDialog>
#include <QDir>

using windowtest::withModal;

// Each test gets a new WorkbenchFixture, and cleanup requires that its dialogs report nothing
// before the fixture is destroyed.
class TestOpenedWindows : public QObject {
    Q_OBJECT

    std::unique_ptr<WorkbenchFixture> f;

private slots:
    void init() { f = std::make_unique<WorkbenchFixture>(); }
    void cleanup() {
        QCOMPARE(f->dialogs().finish(), QString());
        f.reset();
    }

    // The browser, the statistics and the main window open at the size they were left at.
    void windowSizesAreRemembered_data() {
        QTest::addColumn<QString>("action"); // empty: the main window itself
        QTest::newRow("已开发票信息") << QStringLiteral("issuedinvoices");
        QTest::newRow("统计分析") << QStringLiteral("statistics");
        QTest::newRow("主界面") << QString();
    }
    // The test opens twice: the first pass sets a size and the second reads back what the first
    // left.
    void windowSizesAreRemembered() {
        QFETCH(QString, action);
        QSize left;
        QSize again;
        for (int opening = 0; opening < 2; ++opening) {
            MainWindow& w = f->open();
            if (action.isEmpty()) {
                w.show();
                QVERIFY(QTest::qWaitForWindowExposed(&w));
                if (opening == 0) {
                    // 701 × 433 fits inside the 800-wide test screen, so the whole size can be
                    // compared for the main window.
                    left = QSize(701, 433);
                    w.resize(left);
                } else
                    again = w.size();
                // Closing ends the first pass before the second opening reads the size.
                w.close();
                continue;
            }
            // withModal runs the first lambda, which opens the dialog, and hands that dialog to
            // the second lambda while it is still modal.
            QVERIFY(withModal<QDialog>([&] { w.findChild<QAction*>(action)->trigger(); },
                                       [&](QDialog* window) {
                                           if (opening == 0) {
                                               // The width is left as opened. The height is set to
                                               // the dialog's minimum size hint plus 7, a height
                                               // the dialog accepts that still differs from its
                                               // minimum.
                                               left = QSize(window->width(),
                                                            window->minimumSizeHint().height() + 7);
                                               window->resize(left);
                                           } else
                                               again = window->size();
                                       }));
        }
        // The test's screen is 800 wide: a wider window comes back as wide as the screen allows.
        QCOMPARE(again.height(), left.height());
        if (action.isEmpty())
            QCOMPARE(again, left);
    }

    void partyWindowsReloadTheNameLists_data() {
        QTest::addColumn<QString>("trigger");
        QTest::addColumn<QString>("window");
        // trigger is either the object name of a QAction or the name of a button to click. window
        // is the objectName the opened dialog must have.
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
                // Menu entries are found as QAction children; anything else is clicked by name.
                if (auto* action = w.findChild<QAction*>(trigger))
                    action->trigger();
                else
                    f->click(trigger);
            },
            [&](QDialog* opened) {
                QCOMPARE(opened->objectName(), window);
                // Parties added while the dialog is open stand in for edits made in it. Once it
                // closes, the main window must have reloaded its name lists.
                f->addBuyer(QStringLiteral("刚加的购货单位"));
                f->addSeller(QStringLiteral("刚加的销货单位"));
            }));
        // The reload keeps the invoice that was shown and does not jump to another one.
        QCOMPARE(w.form().shownNumber(), QStringLiteral("00000001"));
        // Both pickers get the new names whichever window was opened, including the 商品信息 window.
        QVERIFY(f->pickerNames(QStringLiteral("G_名称")).contains(QStringLiteral("刚加的购货单位")));
        QVERIFY(f->pickerNames(QStringLiteral("X_名称")).contains(QStringLiteral("刚加的销货单位")));
    }

    // With the template folder cleared, the hint must be shown while the print options dialog is
    // open. After it closes, the folder reads 默认模板.
    void printOptionsOpenWithTheirHint() {
        MainWindow& w = f->open();
        w.form().setTemplateFolder(QString());
        QVERIFY(withModal<QDialog>(
            [&] { w.findChild<QAction*>(QStringLiteral("PrintSelect"))->trigger(); },
            [&](QDialog*) { QCOMPARE(w.form().tips().hint(), QStringLiteral("可设置某些项目是否打印")); }));
        QCOMPARE(w.form().templateFolder(), QStringLiteral("默认模板"));
    }

    // Each entry edits its file of the form's template folder, after writing the editing tip; no
    // folder chosen means 默认模板.
    void templateEntriesEditTheirFileOfTheCurrentFolder_data() {
        QTest::addColumn<QString>("entry");
        QTest::addColumn<QString>("folder");
        QTest::addColumn<QString>("file");
        QTest::newRow("84 one line") << QStringLiteral("PrintOneMod") << QStringLiteral("分公司")
                                     << QStringLiteral("84.grf");
        QTest::newRow("84 two lines, default folder")
            << QStringLiteral("PrintListMod") << QString() << QStringLiteral("84t.grf");
        QTest::newRow("108 one line")
            << QStringLiteral("a108") << QStringLiteral("分公司") << QStringLiteral("108.grf");
        QTest::newRow("108 two lines")
            << QStringLiteral("a108t") << QStringLiteral("分公司") << QStringLiteral("108t.grf");
        QTest::newRow("sales list") << QStringLiteral("qindan") << QStringLiteral("默认模板")
                                    << QStringLiteral("B_GuangZhou.grf");
    }
    // seed writes the default templates, and create adds a 分公司 folder so the rows can choose it.
    void templateEntriesEditTheirFileOfTheCurrentFolder() {
        QFETCH(QString, entry);
        QFETCH(QString, folder);
        QFETCH(QString, file);
        QVERIFY(datafolder::seed(f->folder()).ok());
        QVERIFY(
            templatefolders::create(f->folder(), QStringLiteral("分公司"), QStringLiteral("默认模板")).ok());
        MainWindow& w = f->open();
        w.form().setTemplateFolder(folder);
        auto* action = w.findChild<QAction*>(entry);
        QVERIFY(action && action->isEnabled());
        // For PrintListMod with no folder chosen, this gives the fixture folder joined with
        // 默认模板/84t.grf.
        const QString expected =
            QDir(f->folder())
                .filePath((folder.isEmpty() ? QStringLiteral("默认模板") : folder) + QLatin1Char('/') + file);
        QVERIFY(withModal<printing::TemplateEditorWindow>(
            [&] { action->trigger(); },
            [&](printing::TemplateEditorWindow* editor) {
                QCOMPARE(editor->templatePath(), expected);
                QVERIFY(editor->isModal());
                QCOMPARE(w.form().tips().hint(),
                         QStringLiteral("修改发票模板提示：\r\n\r\n1.位置微调Ctrl+方向键\r\n\r\n2."
                                        "修改字体需下载模板软件\r\n\r\n"
                                        "3.设置打印项目在打印设置里\r\n\r\n4.修改模板后要保存项目"));
            }));
        // The file loaded: no message about it.
        QVERIFY(f->dialogs().shown().isEmpty());
    }

    void calculatorsOpenFromTheMenu() {
        MainWindow& w = f->open();
        // Each calculator must open modal; a non-modal window would let the main window be used
        // while it is open.
        for (const QString& name : {QStringLiteral("taxcalc"), QStringLiteral("reversecalc")}) {
            QVERIFY(withModal<QDialog>([&] { w.findChild<QAction*>(name)->trigger(); },
                                       [](QDialog* calculator) { QVERIFY(calculator->isModal()); }));
        }
    }
};

// QTEST_MAIN creates the GUI application these windows need.
QTEST_MAIN(TestOpenedWindows)
#include "test_openedwindows.moc"
