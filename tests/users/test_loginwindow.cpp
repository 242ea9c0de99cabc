/*
 * Drives the login window and the first-account dialog the way an operator would, against a fresh
 * SQLite database per test, with scripted dialogs whose shown() and lastText() report every
 * message box raised. Accounts are made with accounts::make and stored through UserStore. The
 * window offers their names and checks what is typed; it then either emits loggedIn and hides, or
 * shows a refusal, empties the password field and moves the focus back there. A second constructor
 * takes a list of names and a check function instead of a database, and setLatestVersion drives
 * the version label and the update notice.
 */
#include "store/database.h"
#include "store/userstore.h"
#include "ui/scripteddialogs.h"
#include "users/accounts.h"
#include "users/firstaccountdialog.h"
#include "users/loginwindow.h"

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

class TestLoginWindow : public QObject {
    Q_OBJECT

    std::unique_ptr<QTemporaryDir> m_dir;
    // Each test gets its own directory, database and scripted dialogs from init; cleanup lets them
    // go in reverse order.
    std::shared_ptr<Database> m_db;
    std::unique_ptr<ScriptedDialogs> m_dialogs;

    void addAccount(const QString& name, const QString& password) {
        Result<User> user = accounts::make(name, password);
        QVERIFY(user.ok());
        QVERIFY(UserStore(*m_db).insert(*user).ok());
    }

    // Finds a control by object name and stops the whole run if it is missing, so no test goes on
    // with a null pointer.
    template <typename T> static T* child(QWidget* window, const char* name) {
        T* widget = window->findChild<T*>(QString::fromUtf8(name));
        if (!widget)
            qFatal("no control %s", name);
        return widget;
    }

private slots:
    void init() {
        m_dir = std::make_unique<QTemporaryDir>();
        auto db = Database::open(
            ConnectionDescription::sqliteFile(m_dir->filePath(QStringLiteral("DataBase.mdb"))));
        QVERIFY2(db.ok(), qPrintable(db.error()));
        m_db = *db;
        m_dialogs = std::make_unique<ScriptedDialogs>();
    }
    void cleanup() {
        // Every test must leave the scripted dialogs with finish() returning an empty string; this
        // is checked before anything is let go.
        QCOMPARE(m_dialogs->finish(), QString());
        m_dialogs.reset();
        // The database is released before the directory holding its file is removed.
        m_db.reset();
        m_dir.reset();
    }

    void loadingShowsTitleVersionsAndUsers() {
        addAccount(QStringLiteral("张三"), QStringLiteral("pw"));
        addAccount(QStringLiteral("李四"), QStringLiteral("pw"));
        // A row kept from a table whose passwords were in clear can never log in: not offered.
        User kept{0, QStringLiteral("王五"), QStringLiteral("123")};
        // The kept row holds a clear-text value marked unusable, so only the two hashed accounts
        // are offered, with the first stored name selected.
        QVERIFY(UserStore(*m_db).insert(accounts::markedUnusable(kept)).ok());
        // Under a skin, as the program runs.
        qApp->setStyleSheet(QStringLiteral("QWidget { color: #1f2933; }"));
        LoginWindow login(*m_db, QStringLiteral("1.0"));
        QCOMPARE(login.windowTitle(), QStringLiteral("Hemlun票据打印管理系统  1.0 - 系统登陆"));
        auto* names = child<QComboBox>(&login, "用户名");
        QCOMPARE(names->count(), 2);
        QCOMPARE(names->itemText(1), QStringLiteral("李四"));
        QCOMPARE(names->currentText(), QStringLiteral("张三"));
        QCOMPARE(child<QLabel>(&login, "当前版本")->text(), QStringLiteral("1.0"));
        auto* password = child<QLineEdit>(&login, "密码");
        password->setText(QStringLiteral("pw"));
        login.show();
        QCOMPARE(password->displayText(), QStringLiteral("**"));
        qApp->setStyleSheet(QString());
        QVERIFY(child<QPushButton>(&login, "CmbCheck")->isDefault());
    }

    void latestVersion_data() {
        QTest::addColumn<QString>("fetched");
        QTest::addColumn<QString>("shown");
        QTest::addColumn<bool>("notice");
        QTest::newRow("not configured or failed") << QString() << QStringLiteral("0") << false;
        QTest::newRow("same as this release") << QStringLiteral("1.0") << QStringLiteral("1.0") << false;
        QTest::newRow("newer") << QStringLiteral("1.1") << QStringLiteral("1.1") << true;
    }
    void latestVersion() {
        QFETCH(QString, fetched);
        QFETCH(QString, shown);
        QFETCH(bool, notice);
        LoginWindow login(*m_db, QStringLiteral("1.0"));
        // Before any fetch the label shows 0. An empty fetch keeps it, this release's own version
        // replaces it without a notice, and a newer one also raises one information box.
        QCOMPARE(child<QLabel>(&login, "最新版本")->text(), QStringLiteral("0"));
        login.setLatestVersion(fetched);
        QCOMPARE(child<QLabel>(&login, "最新版本")->text(), shown);
        QCOMPARE(login.versionNew(), shown);
        QCOMPARE(m_dialogs->shown().size(), notice ? 1 : 0);
        if (notice) {
            QCOMPARE(m_dialogs->shown().first().title, QStringLiteral("软件更新提示"));
            QCOMPARE(m_dialogs->shown().first().icon, Dialogs::Icon::Information);
            QCOMPARE(m_dialogs->lastText(),
                     QStringLiteral("检测到软件更新，请到官网下载最新版本！\n\n最新版本：1.1"));
        }
    }

    void longLatestVersionKeepsTheWindowsWidth() {
        LoginWindow login(*m_db, QStringLiteral("1.0"));
        login.show();
        QVERIFY(QTest::qWaitForWindowExposed(&login));
        const int width = login.width();
        // The fetched text has 254 characters and must not widen the window. The label starts with
        // the text, holds all of it as its tooltip and keeps its right edge inside the window,
        // while versionNew and the notice carry it whole.
        const QString fetched = QStringLiteral("2.0 ") + QString(250, QLatin1Char('x'));
        login.setLatestVersion(fetched);
        QCOMPARE(login.versionNew(), fetched);
        // Layout changes take effect through the event loop, so it runs before the width is
        // compared.
        QCoreApplication::processEvents();
        QCOMPARE(login.width(), width);
        auto* label = child<QLabel>(&login, "最新版本");
        QVERIFY(label->text().startsWith(QStringLiteral("2.0 x")));
        QCOMPARE(label->toolTip(), fetched);
        QVERIFY(label->geometry().right() <= login.rect().right());
        QCOMPARE(m_dialogs->lastText(),
                 QStringLiteral("检测到软件更新，请到官网下载最新版本！\n\n最新版本：") + fetched);
    }

    void balloonOnlyForExactTest_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("visible");
        QTest::newRow("test") << QStringLiteral("test") << true;
        QTest::newRow("Test") << QStringLiteral("Test") << false;
        QTest::newRow("test with blank") << QStringLiteral("test ") << false;
        QTest::newRow("other") << QStringLiteral("张三") << false;
    }
    void balloonOnlyForExactTest() {
        QFETCH(QString, name);
        QFETCH(bool, visible);
        LoginWindow login(*m_db, QStringLiteral("1.0"));
        login.show();
        auto* names = child<QComboBox>(&login, "用户名");
        auto* balloon = child<QLabel>(&login, "Image2");
        // Setting another text first makes the second call a real change even when the field
        // already holds that name, so the balloon is judged on that change.
        names->setEditText(QStringLiteral("x"));
        names->setEditText(name);
        // Only the exact lower-case name shows the balloon, and in no case does its text include
        // "密码：".
        QCOMPARE(balloon->isVisible(), visible);
        QVERIFY(!balloon->text().contains(QStringLiteral("密码：")));
    }

    void firstUserNamedTestShowsBalloonAtOnce() {
        addAccount(QStringLiteral("test"), QStringLiteral("pw"));
        LoginWindow login(*m_db, QStringLiteral("1.0"));
        login.show();
        // With the first offered name already "test", the balloon shows as the window opens,
        // without any edit.
        QVERIFY(child<QLabel>(&login, "Image2")->isVisible());
    }

    void refusals_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("password");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("text");
        // An empty password gets its own title and text; the wrong, blank-only and unknown-user
        // cases share one text, which does not say which part was wrong.
        QTest::newRow("empty password") << QStringLiteral("张三") << QString() << QStringLiteral("登陆提示")
                                        << QStringLiteral("请输入用户密码！");
        QTest::newRow("wrong password")
            << QStringLiteral("张三") << QStringLiteral("wrong") << QStringLiteral("系统登陆")
            << QStringLiteral("用户名或密码错误，请重新检查！");
        QTest::newRow("blanks only") << QStringLiteral("张三") << QStringLiteral("   ")
                                     << QStringLiteral("系统登陆")
                                     << QStringLiteral("用户名或密码错误，请重新检查！");
        QTest::newRow("unknown user")
            << QStringLiteral("王五") << QStringLiteral("s3cret") << QStringLiteral("系统登陆")
            << QStringLiteral("用户名或密码错误，请重新检查！");
    }
    void refusals() {
        QFETCH(QString, name);
        QFETCH(QString, password);
        QFETCH(QString, title);
        QFETCH(QString, text);
        addAccount(QStringLiteral("张三"), QStringLiteral("s3cret"));
        LoginWindow login(*m_db, QStringLiteral("1.0"));
        QSignalSpy in(&login, &LoginWindow::loggedIn);
        login.show();
        QVERIFY(QTest::qWaitForWindowActive(&login));
        child<QComboBox>(&login, "用户名")->setEditText(name);
        auto* passwordField = child<QLineEdit>(&login, "密码");
        passwordField->setText(password);
        // Focus goes to the name field before the click, so the final check proves that the window
        // itself moves it back to the password field.
        child<QComboBox>(&login, "用户名")->setFocus();
        QTest::mouseClick(child<QPushButton>(&login, "CmbCheck"), Qt::LeftButton);
        QCOMPARE(m_dialogs->shown().size(), 1);
        QCOMPARE(m_dialogs->shown().first().title, title);
        QCOMPARE(m_dialogs->shown().first().icon, Dialogs::Icon::Information);
        QCOMPARE(m_dialogs->lastText(), text);
        QCOMPARE(in.count(), 0);
        QVERIFY(login.isVisible());
        QCOMPARE(passwordField->text(), QString()); // the next try starts from an empty field
        QTRY_VERIFY(passwordField->hasFocus());     // where the operator types next
    }

    void loginByEnterWithCaseBlanksAndQuotes() {
        addAccount(QStringLiteral("Admin"), QStringLiteral("s3cret"));
        LoginWindow login(*m_db, QStringLiteral("1.0"));
        QSignalSpy in(&login, &LoginWindow::loggedIn);
        QSignalSpy out(&login, &LoginWindow::exitRequested);
        login.show();
        QVERIFY(QTest::qWaitForWindowActive(&login));
        // " ad'min " matches the stored "Admin" once blanks, quote and case are set aside, and
        // "s3c'ret " matches "s3cret" once the quote and the trailing blank go.
        child<QComboBox>(&login, "用户名")->setEditText(QStringLiteral(" ad'min "));
        auto* passwordField = child<QLineEdit>(&login, "密码");
        passwordField->setFocus();
        QTest::keyClicks(passwordField, QStringLiteral("s3c'ret "));
        QTest::keyClick(passwordField, Qt::Key_Return);
        QCOMPARE(in.count(), 1);
        QCOMPARE(out.count(), 0);
        QVERIFY(!login.isVisible());
        QVERIFY(m_dialogs->shown().isEmpty());
    }

    // One Enter logs in from the user-name field too, the first time: the editable list must not
    // keep it for itself.
    void enterInTheUserNameFieldLogsIn() {
        addAccount(QStringLiteral("张三"), QStringLiteral("pw"));
        addAccount(QStringLiteral("Admin"), QStringLiteral("s3cret"));
        LoginWindow login(*m_db, QStringLiteral("1.0"));
        QSignalSpy in(&login, &LoginWindow::loggedIn);
        login.show();
        QVERIFY(QTest::qWaitForWindowActive(&login));
        child<QLineEdit>(&login, "密码")->setText(QStringLiteral("s3cret"));
        auto* names = child<QComboBox>(&login, "用户名");
        names->setFocus();
        QTRY_VERIFY(names->hasFocus());
        names->lineEdit()->selectAll();
        // Typing "adm" over the selected name completes it inline to "Admin"; the first Return
        // must accept that completion and log in with the password already set.
        QTest::keyClicks(names->lineEdit(), QStringLiteral("adm"));
        QVERIFY(names->lineEdit()->hasSelectedText()); // completed inline: "adm" + "in"
        QTest::keyClick(names->lineEdit(), Qt::Key_Return);
        QCOMPARE(in.count(), 1);
        QVERIFY(!login.isVisible());
        QVERIFY(m_dialogs->shown().isEmpty());
    }

    void leavingWithoutLoginEndsTheProgram() {
        LoginWindow byButton(*m_db, QStringLiteral("1.0"));
        QSignalSpy buttonExit(&byButton, &LoginWindow::exitRequested);
        byButton.show();
        // The exit button and the close box each end in exitRequested exactly once; close()
        // returning true means the close is not refused.
        QTest::mouseClick(child<QPushButton>(&byButton, "Command1"), Qt::LeftButton);
        QCOMPARE(buttonExit.count(), 1);

        LoginWindow byCloseBox(*m_db, QStringLiteral("1.0"));
        QSignalSpy closeExit(&byCloseBox, &LoginWindow::exitRequested);
        byCloseBox.show();
        QVERIFY(byCloseBox.close());
        QCOMPARE(closeExit.count(), 1);
    }

    // Accounts kept elsewhere (a server's own roles): the names given are offered, and what the
    // operator names and types goes to that check, normalised as always. A refusal empties the
    // password field; a failure of the check itself is said as a database error.
    void anAccountKeptElsewhereIsCheckedThere() {
        QStringList asked;
        // The check function reads answer by reference, so changing answer between clicks changes
        // the result of the next check.
        Result<bool> answer = false;
        LoginWindow login(
            QStringList{QStringLiteral("主管"), QStringLiteral("王会计")},
            [&](const QString& name, const QString& password) {
                asked << name + QLatin1Char('/') + password;
                return answer;
            },
            QStringLiteral("1.0"));
        QSignalSpy in(&login, &LoginWindow::loggedIn);
        login.show();
        auto* names = child<QComboBox>(&login, "用户名");
        auto* password = child<QLineEdit>(&login, "密码");
        QCOMPARE(names->count(), 2);
        QCOMPARE(names->currentText(), QStringLiteral("主管"));
        // A name missing from the offered list is still sent, trimmed, and the quote and trailing
        // blank leave the password before the check sees it.
        names->setEditText(QStringLiteral(" 新来的 "));
        password->setText(QStringLiteral("fal'sch-99 "));
        QTest::mouseClick(child<QPushButton>(&login, "CmbCheck"), Qt::LeftButton);
        QCOMPARE(m_dialogs->lastText(), QStringLiteral("用户名或密码错误，请重新检查！"));
        QCOMPARE(password->text(), QString());

        answer = Status::failure(ErrorKind::Io, QStringLiteral("无法连接数据库服务器"));
        password->setText(QStringLiteral("richtig-1"));
        QTest::mouseClick(child<QPushButton>(&login, "CmbCheck"), Qt::LeftButton);
        // After a failure of the check the password field keeps its text: the third click sends
        // "richtig-1" again without it being typed anew.
        QVERIFY2(m_dialogs->lastText().contains(QStringLiteral("无法连接数据库服务器")), qPrintable(m_dialogs->lastText()));
        QCOMPARE(in.count(), 0);

        answer = true;
        QTest::mouseClick(child<QPushButton>(&login, "CmbCheck"), Qt::LeftButton);
        QCOMPARE(in.count(), 1);
        QCOMPARE(asked, (QStringList{QStringLiteral("新来的/falsch-99"), QStringLiteral("新来的/richtig-1"),
                                     QStringLiteral("新来的/richtig-1")}));
    }

    void firstAccountIsCreatedHashedAndCanLogIn() {
        FirstAccountDialog dialog(*m_db);
        dialog.show();
        auto* ok = child<QPushButton>(&dialog, "CmdOK");
        auto* name = child<QLineEdit>(&dialog, "用户名");
        auto* password = child<QLineEdit>(&dialog, "密码");
        auto* repeat = child<QLineEdit>(&dialog, "确认密码");

        // The dialog refuses, in turn, an empty name, a password of blanks, a repeat that differs
        // (emptying the repeat field) and a password under 8 characters; none of these stores
        // anything.
        QTest::mouseClick(ok, Qt::LeftButton);
        QCOMPARE(m_dialogs->lastText(), QStringLiteral("用户名不能为空！"));
        name->setText(QStringLiteral(" 管理员 "));
        password->setText(QStringLiteral("  "));
        QTest::mouseClick(ok, Qt::LeftButton);
        QCOMPARE(m_dialogs->lastText(), QStringLiteral("请输入用户密码！"));
        password->setText(QStringLiteral("开票'123"));
        repeat->setText(QStringLiteral("开票124"));
        QTest::mouseClick(ok, Qt::LeftButton);
        QCOMPARE(m_dialogs->lastText(), QStringLiteral("两次输入的密码不一致，请重新输入！"));
        QVERIFY(repeat->text().isEmpty());
        QCOMPARE(*UserStore(*m_db).count(), 0);

        // The quote is dropped before comparing, so "开票'123" and "开票123" agree, but the result has
        // 5 characters and is refused for length.
        repeat->setText(QStringLiteral("开票123"));
        QTest::mouseClick(ok, Qt::LeftButton);
        QCOMPARE(m_dialogs->lastText(), QStringLiteral("密码至少需要8个字符！"));
        QCOMPARE(*UserStore(*m_db).count(), 0);

        // With the quote dropped the password has 8 characters, the minimum, and the dialog
        // accepts; the four boxes counted are the refusals, and the success shows none.
        password->setText(QStringLiteral("开票'123456"));
        repeat->setText(QStringLiteral("开票123456"));
        QTest::mouseClick(ok, Qt::LeftButton);
        QCOMPARE(dialog.result(), int(QDialog::Accepted));
        QCOMPARE(m_dialogs->shown().size(), 4);

        Result<QVector<User>> users = UserStore(*m_db).list();
        QCOMPARE(users->size(), 1);
        QCOMPARE(users->first().name, QStringLiteral("管理员"));
        // One account is stored, with the trimmed name and a hash that does not contain the typed
        // text.
        QVERIFY(!users->first().passwordHash.contains(QStringLiteral("开票")));

        LoginWindow login(*m_db, QStringLiteral("1.0"));
        QSignalSpy in(&login, &LoginWindow::loggedIn);
        login.show();
        // The new account is the only name offered, and logging in with the password as first
        // typed, quote included, succeeds.
        QCOMPARE(child<QComboBox>(&login, "用户名")->currentText(), QStringLiteral("管理员"));
        child<QLineEdit>(&login, "密码")->setText(QStringLiteral("开票'123456"));
        QTest::mouseClick(child<QPushButton>(&login, "CmbCheck"), Qt::LeftButton);
        QCOMPARE(in.count(), 1);
    }
};

QTEST_MAIN(TestLoginWindow)
#include "test_loginwindow.moc"
