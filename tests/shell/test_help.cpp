/*
 * Checks the help window and the F1 key against the shipped help document. The test case copies
 * that document into a temporary folder once. It then builds one HelpKey over that folder and
 * installs it as an application-wide event filter, so F1 pressed in any widget reaches it. Tests
 * that press F1 read the window HelpKey opened through m_key->window(); the other tests build
 * their own HelpWindow on the copied file. The two helpers read what a HelpWindow shows by looking
 * up its children by the object names helpText and helpContents.
 */
#include "resources/seedresources.h"
#include "shell/helpkey.h"
#include "shell/helpsections.h"
#include "shell/helpwindow.h"

#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBlock>
#include <QTextBrowser>
#include <QTimer>
#include <QTreeWidget>

namespace {

// The text of the first line the help window shows.
QString topLine(HelpWindow* help) {
    // The block is taken at a point just inside the browser's top-left corner, so the result is
    // the line scrolled to the top, not the line holding the text cursor; a section jump passes
    // only when its heading sits at the very top.
    auto* text = help->findChild<QTextBrowser*>(QStringLiteral("helpText"));
    return text->cursorForPosition(QPoint(4, 4)).block().text();
}

// Each contents entry keeps its section key in Qt::UserRole of column 0. With no current entry the
// result is a null QString, which compares equal to the empty section expected for an unknown
// window.
QString currentContents(HelpWindow* help) {
    QTreeWidgetItem* item = help->findChild<QTreeWidget*>(QStringLiteral("helpContents"))->currentItem();
    return item ? item->data(0, Qt::UserRole).toString() : QString();
}

} // namespace

class TestHelp : public QObject {
    Q_OBJECT

    QTemporaryDir m_dir;
    // Created once in initTestCase and kept for the whole run, because it stays installed as the
    // application's event filter for every test.
    std::unique_ptr<HelpKey> m_key;

private slots:
    void initTestCase() {
        // The shipped document, as a first start seeds it.
        QVERIFY(QFile::copy(seedResourceRoot() + QLatin1Char('/') + HelpKey::fileName(),
                            m_dir.filePath(HelpKey::fileName())));
        m_key = std::make_unique<HelpKey>(m_dir.path());
        // Installed on qApp rather than on one window, so F1 in a dialog that a test creates later
        // is seen too.
        qApp->installEventFilter(m_key.get());
    }
    void cleanup() {
        // window() is null when the test pressed no F1, hence the check; processEvents lets the
        // close take effect before the next test looks for a window.
        if (m_key->window())
            m_key->window()->close();
        QCoreApplication::processEvents();
    }

    void documentHoldsEveryWindowsSection() {
        HelpWindow help(m_dir.filePath(HelpKey::fileName()));
        help.resize(900, 600);
        help.show();
        auto* contents = help.findChild<QTreeWidget*>(QStringLiteral("helpContents"));
        // At least 15 top-level entries are required. The iterator below then walks every entry,
        // children included, so a section nested under another entry still counts as listed.
        QVERIFY(contents->topLevelItemCount() >= 15);
        QStringList listed;
        for (QTreeWidgetItemIterator it(contents); *it; ++it)
            listed << (*it)->data(0, Qt::UserRole).toString();
        for (const QString& section : helpsections::all())
            QVERIFY2(listed.contains(section), qPrintable(section));
    }

    // Each row gives the dialog's object name, the section key the contents must select and the
    // heading that must end up on the top line. A window with no known section selects no entry
    // and shows the document's start.
    void f1OpensAtTheSectionOfTheFocusedWindow_data() {
        QTest::addColumn<QString>("window");
        QTest::addColumn<QString>("section");
        QTest::addColumn<QString>("heading");
        QTest::newRow("user list") << "用户管理"
                                   << "users"
                                   << "用户管理";
        QTest::newRow("line entry") << "开出商品信息添加"
                                    << "lines"
                                    << "发票商品行";
        QTest::newRow("backup") << "数据模板备份"
                                << "backup"
                                << "数据备份与恢复";
        QTest::newRow("unknown window: the start") << "别的窗口"
                                                   << ""
                                                   << "Hemlun增值税发票打印管理软件 帮助";
    }
    void f1OpensAtTheSectionOfTheFocusedWindow() {
        QFETCH(QString, window);
        QFETCH(QString, section);
        QFETCH(QString, heading);
        QDialog dialog;
        dialog.setObjectName(window);
        auto* field = new QLineEdit(&dialog);
        dialog.show();
        // The dialog must be active before the focus and the key click, otherwise F1 may not reach
        // the field and the filter.
        QVERIFY(QTest::qWaitForWindowActive(&dialog));
        field->setFocus();
        QTest::keyClick(field, Qt::Key_F1);
        HelpWindow* help = m_key->window();
        QVERIFY(help);
        QVERIFY(help->isVisible());
        QCOMPARE(currentContents(help), section);
        QCOMPARE(topLine(help), heading);
    }

    void f1InsideAModalWindowGivesAModalHelp() {
        QDialog dialog;
        dialog.setObjectName(QStringLiteral("用户管理"));
        // exec() runs its own event loop, so the F1 press and the checks are queued with a zero
        // timer to run inside that loop while the dialog is modal; reject() then ends exec().
        QTimer::singleShot(0, &dialog, [&] {
            QTest::keyClick(&dialog, Qt::Key_F1);
            QVERIFY(m_key->window());
            // Help opened from a modal dialog has to be application-modal itself, since an
            // ordinary window would be blocked from input by the dialog.
            QCOMPARE(m_key->window()->windowModality(), Qt::ApplicationModal);
            m_key->window()->close();
            dialog.reject();
        });
        dialog.exec();
    }

    void searchFindsEachPlaceInTurn() {
        HelpWindow help(m_dir.filePath(HelpKey::fileName()));
        help.show();
        auto* text = help.findChild<QTextBrowser*>(QStringLiteral("helpText"));
        auto* search = help.findChild<QLineEdit*>(QStringLiteral("helpSearch"));
        auto* state = help.findChild<QLabel*>(QStringLiteral("helpSearchState"));
        search->setText(QStringLiteral("自动备份"));
        // Return in the search field finds the next place. The first press selects the first match
        // and the second moves the cursor elsewhere, so the seeded document must hold these words
        // at least twice.
        QTest::keyClick(search, Qt::Key_Return);
        QCOMPARE(text->textCursor().selectedText(), QStringLiteral("自动备份"));
        const int first = text->textCursor().position();
        QTest::keyClick(search, Qt::Key_Return);
        QVERIFY(text->textCursor().position() != first);
        // While matches are found the state label stays empty; it is filled only when nothing
        // matches, as the last check shows.
        QCOMPARE(state->text(), QString());

        search->setText(QStringLiteral("不存在的文字"));
        QTest::keyClick(search, Qt::Key_Return);
        QCOMPARE(state->text(), QStringLiteral("未找到“不存在的文字”"));
    }

    void contentsEntryScrollsToItsSection() {
        HelpWindow help(m_dir.filePath(HelpKey::fileName()));
        help.resize(900, 600);
        help.show();
        auto* contents = help.findChild<QTreeWidget*>(QStringLiteral("helpContents"));
        QTreeWidgetItem* item = contents->findItems(QStringLiteral("表格导入"), Qt::MatchExactly).value(0);
        QVERIFY(item);
        // Emitting itemClicked drives the same slot a mouse click would, without depending on
        // where the item is drawn.
        emit contents->itemClicked(item, 0);
        QCOMPARE(topLine(&help), QStringLiteral("表格导入"));
    }

    void missingFileIsSaid() {
        QTemporaryDir empty;
        // A path into a fresh empty folder, so the file cannot exist; the window must still build
        // and name the file it could not find.
        HelpWindow help(empty.filePath(HelpKey::fileName()));
        const QString shown = help.findChild<QTextBrowser*>(QStringLiteral("helpText"))->toPlainText();
        QVERIFY(shown.startsWith(QStringLiteral("找不到帮助文件")));
        QVERIFY(shown.contains(HelpKey::fileName()));
        help.showSection(QStringLiteral("users")); // nothing to scroll, nothing breaks
    }
};

QTEST_MAIN(TestHelp)
#include "test_help.moc"
