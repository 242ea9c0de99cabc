#include "../support/testfixture.h"
#include "../support/windowtest.h"
#include "store/userstore.h"
#include "ui/scripteddialogs.h"
#include "users/accounts.h"
#include "users/usereditdialog.h"
#include "users/userlistdialog.h"

#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTreeWidget>

using namespace windowtest;

class TestUserWindows : public QObject {
    Q_OBJECT

    std::optional<TestFixture> m_f;

    void addAccount(const QString& name, const QString& password) {
        Result<User> user = accounts::make(name, password);
        QVERIFY(user.ok());
        QVERIFY(UserStore(m_f->db()).insert(*user).ok());
    }
    bool canLogIn(const QString& name, const QString& password) {
        Result<bool> r = accounts::check(UserStore(m_f->db()), name, password);
        return r.ok() && *r;
    }
    QVector<User> stored() { return *UserStore(m_f->db()).list(); }
    // A row no login can use: its password is not a hash of ours (an older file's clear text).
    void addUnusableAccount(const QString& name) {
        User user;
        user.name = name;
        user.passwordHash = QStringLiteral("plain");
        QVERIFY(UserStore(m_f->db()).insert(user).ok());
    }

    static QTreeWidget* list(const UserListDialog& window) {
        return control<QTreeWidget>(&window, "ListView1");
    }
    static QStringList rowTexts(const UserListDialog& window, int row) {
        QTreeWidgetItem* item = list(window)->topLevelItem(row);
        return {item->text(0), item->text(1), item->text(2)};
    }
    static int currentRow(const UserListDialog& window) {
        return list(window)->indexOfTopLevelItem(list(window)->currentItem());
    }
    // Opens the edit window with `button` of the list, fills it and presses 保存&S.
    static bool saveThrough(UserListDialog& window, const QString& button, const QString& name,
                            const QString& password, const QString& repeat) {
        return withModal<UserEditDialog>([&] { click(&window, button); },
                                         [&](UserEditDialog* edit) {
                                             if (!name.isNull())
                                                 field(edit, "用户名")->setText(name);
                                             field(edit, "密码")->setText(password);
                                             field(edit, "确认密码")->setText(repeat);
                                             click(edit, "Command2");
                                         });
    }

private slots:
    void init() {
        m_f.emplace();
        addAccount(QStringLiteral("张三"), QStringLiteral("first"));
        addAccount(QStringLiteral("李四"), QStringLiteral("second"));
    }
    void cleanup() {
        QCOMPARE(m_f->dialogs().finish(), QString());
        m_f.reset();
    }

    void listShowsAccountsWithPasswordsMasked() {
        UserListDialog window(m_f->db());
        QCOMPARE(window.windowTitle(), QStringLiteral("用户管理"));
        QCOMPARE(list(window)->headerItem()->text(2), QStringLiteral("密码"));
        QCOMPARE(list(window)->topLevelItemCount(), 2);
        const QVector<User> users = stored();
        QCOMPARE(rowTexts(window, 1), QStringList({QString::number(users[1].id), QStringLiteral("李四"),
                                                   QStringLiteral("******")}));
        QCOMPARE(currentRow(window), 0);
        QCOMPARE(control<QPushButton>(&window, "新增")->text(), QStringLiteral("新增&N"));
        QCOMPARE(control<QPushButton>(&window, "修改")->text(), QStringLiteral("修改&E"));
        QCOMPARE(control<QPushButton>(&window, "删除")->text(), QStringLiteral("删除&D"));
    }

    void unusableRowsAreMarked() {
        addUnusableAccount(QStringLiteral("老账户"));
        UserListDialog window(m_f->db());
        QCOMPARE(rowTexts(window, 2).mid(1),
                 QStringList({QStringLiteral("老账户"), QStringLiteral("[不可用]")}));
        QCOMPARE(rowTexts(window, 0).at(2), QStringLiteral("******"));
    }

    void renamingToItsOwnNameInAnotherCaseSaves() {
        UserListDialog window(m_f->db());
        QVERIFY(
            saveThrough(window, "新增", QStringLiteral("Wang"), QStringLiteral("password"), QStringLiteral("password")));
        QVERIFY(saveThrough(window, "修改", QStringLiteral("WANG"), QString(), QString()));
        QCOMPARE(m_f->dialogs().lastText(), QStringLiteral("用户修改成功！"));
        QCOMPARE(stored().last().name, QStringLiteral("WANG"));
    }

    void addedAccountIsLastSelectedHashedAndLogsIn() {
        UserListDialog window(m_f->db());
        QVERIFY(saveThrough(window, "新增", QStringLiteral(" 王'五 "), QStringLiteral(" pa'ssword "),
                            QStringLiteral("password")));
        QCOMPARE(m_f->dialogs().shown().last().title, QStringLiteral("软件提示"));
        QCOMPARE(m_f->dialogs().lastText(), QStringLiteral("用户新增成功！"));
        QCOMPARE(list(window)->topLevelItemCount(), 3);
        QCOMPARE(currentRow(window), 2);
        const User added = stored().last();
        QCOMPARE(rowTexts(window, 2),
                 QStringList({QString::number(added.id), QStringLiteral("王五"), QStringLiteral("******")}));
        QVERIFY(canLogIn(QStringLiteral("王五"), QStringLiteral("password")));

        // What lies in the file: the hash, never the password.
        {
            QSqlDatabase raw = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("raw"));
            raw.setDatabaseName(m_f->db().path());
            QVERIFY(raw.open());
            QSqlQuery q(raw);
            QVERIFY(q.exec(QStringLiteral("SELECT 用户名, 密码 FROM 用户表 WHERE ID=%1").arg(added.id)));
            QVERIFY(q.next());
            QCOMPARE(q.value(0).toString(), QStringLiteral("王五"));
            QVERIFY(q.value(1).toString().startsWith(QStringLiteral("$argon2id$")));
            QVERIFY(!q.value(1).toString().contains(QStringLiteral("password")));
        }
        QSqlDatabase::removeDatabase(QStringLiteral("raw"));
    }

    void editWithoutPasswordKeepsIt() {
        UserListDialog window(m_f->db());
        list(window)->setCurrentItem(list(window)->topLevelItem(1));
        const User before = stored()[1];
        QVERIFY(withModal<UserEditDialog>([&] { click(&window, "修改"); },
                                          [&](UserEditDialog* edit) {
                                              QCOMPARE(field(edit, "ID")->text(), QString::number(before.id));
                                              QVERIFY(field(edit, "ID")->isReadOnly());
                                              QCOMPARE(field(edit, "用户名")->text(), QStringLiteral("李四"));
                                              QCOMPARE(field(edit, "密码")->text(), QString());
                                              QCOMPARE(field(edit, "密码")->echoMode(), QLineEdit::Password);
                                              QVERIFY(control<QPushButton>(edit, "Command2")->isDefault());
                                              field(edit, "用户名")->setText(QStringLiteral("李四四"));
                                              click(edit, "Command2");
                                          }));
        QCOMPARE(m_f->dialogs().lastText(), QStringLiteral("用户修改成功！"));
        QCOMPARE(stored()[1].passwordHash, before.passwordHash);
        QCOMPARE(rowTexts(window, 1).at(1), QStringLiteral("李四四"));
        QCOMPARE(currentRow(window), 1);
        QVERIFY(canLogIn(QStringLiteral("李四四"), QStringLiteral("second")));
    }

    void editWithPasswordReplacesIt() {
        UserListDialog window(m_f->db());
        QVERIFY(saveThrough(window, "修改", QString(), QStringLiteral("third-one"), QStringLiteral("third-one")));
        QCOMPARE(m_f->dialogs().lastText(), QStringLiteral("用户修改成功！"));
        QVERIFY(canLogIn(QStringLiteral("张三"), QStringLiteral("third-one")));
        QVERIFY(!canLogIn(QStringLiteral("张三"), QStringLiteral("first")));
        QCOMPARE(rowTexts(window, 0).at(1), QStringLiteral("张三"));
    }

    void refusedInputKeepsWindowAndStore_data() {
        QTest::addColumn<QString>("button");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("password");
        QTest::addColumn<QString>("repeat");
        QTest::addColumn<QString>("message");
        QTest::newRow("add, empty name") << "新增" << QStringLiteral(" ' ") << "pw"
                                         << "pw" << QStringLiteral("用户名不能为空！");
        QTest::newRow("add, empty password")
            << "新增"
            << "王五" << QString() << QString() << QStringLiteral("请输入用户密码！");
        QTest::newRow("add, password of blanks and quotes") << "新增"
                                                            << "王五"
                                                            << " '' "
                                                            << " '' " << QStringLiteral("请输入用户密码！");
        QTest::newRow("add, fields differ") << "新增"
                                            << "王五"
                                            << "pw"
                                            << "pW" << QStringLiteral("两次输入的密码不一致，请重新输入！");
        QTest::newRow("add, a password of seven characters")
            << "新增"
            << "王五" << QStringLiteral(" 开票'12345 ") << QStringLiteral("开票12345")
            << QStringLiteral("密码至少需要8个字符！");
        QTest::newRow("edit, a new password of seven characters")
            << "修改"
            << "张三" << "1234567" << "1234567" << QStringLiteral("密码至少需要8个字符！");
        QTest::newRow("edit, only the second field")
            << "修改"
            << "张三" << QString() << "pw" << QStringLiteral("请输入用户密码！");
        QTest::newRow("edit, fields differ")
            << "修改"
            << "张三"
            << "pw" << QString() << QStringLiteral("两次输入的密码不一致，请重新输入！");
        QTest::newRow("edit, empty name")
            << "修改" << QString("") << QString() << QString() << QStringLiteral("用户名不能为空！");
        // A name differing only in letter case would log in as either account.
        QTest::newRow("add, a name taken in another letter case")
            << "新增"
            << " ADMIN "
            << "pw"
            << "pw" << QStringLiteral("用户名“Admin”已存在，请换一个用户名！");
        QTest::newRow("edit, another account's name")
            << "修改"
            << "admin" << QString() << QString() << QStringLiteral("用户名“Admin”已存在，请换一个用户名！");
    }
    void refusedInputKeepsWindowAndStore() {
        QFETCH(QString, button);
        QFETCH(QString, name);
        QFETCH(QString, password);
        QFETCH(QString, repeat);
        QFETCH(QString, message);
        addAccount(QStringLiteral("Admin"), QStringLiteral("pw"));
        const QVector<User> before = stored();
        UserListDialog window(m_f->db());
        bool stayedOpen = false;
        QVERIFY(withModal<UserEditDialog>([&] { click(&window, button); },
                                          [&](UserEditDialog* edit) {
                                              field(edit, "用户名")->setText(name);
                                              field(edit, "密码")->setText(password);
                                              field(edit, "确认密码")->setText(repeat);
                                              click(edit, "Command2");
                                              stayedOpen = edit->isVisible();
                                          }));
        QVERIFY(stayedOpen);
        QCOMPARE(m_f->dialogs().texts(), QStringList{message});
        const QVector<User> after = stored();
        QCOMPARE(after.size(), before.size());
        for (int i = 0; i < after.size(); ++i)
            QVERIFY(after[i].name == before[i].name && after[i].passwordHash == before[i].passwordHash);
        QCOMPARE(list(window)->topLevelItemCount(), before.size());
    }

    void closeSavesNothing() {
        UserListDialog window(m_f->db());
        QVERIFY(withModal<UserEditDialog>([&] { click(&window, "新增"); },
                                          [&](UserEditDialog* edit) {
                                              field(edit, "用户名")->setText(QStringLiteral("王五"));
                                              click(edit, "Command1");
                                          }));
        QCOMPARE(stored().size(), 2);
        QVERIFY(m_f->dialogs().shown().isEmpty());
    }

    void modifyWithoutSelectionDoesNothing() {
        UserListDialog window(m_f->db());
        list(window)->clearSelection();
        QVERIFY(!withModal<UserEditDialog>([&] { click(&window, "修改"); }, [](UserEditDialog*) {}));
        QVERIFY(!withModal<UserEditDialog>(
            [&] { QTest::mouseDClick(list(window)->viewport(), Qt::LeftButton, {}, QPoint(5, 150)); },
            [](UserEditDialog*) {}));
    }

    void doubleClickEditsTheRow() {
        UserListDialog window(m_f->db());
        window.show();
        QTreeWidget* view = list(window);
        const QRect second = view->visualItemRect(view->topLevelItem(1));
        QString shownName;
        QVERIFY(withModal<UserEditDialog>(
            [&] {
                QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, second.center());
                QTest::mouseDClick(view->viewport(), Qt::LeftButton, {}, second.center());
            },
            [&](UserEditDialog* edit) { shownName = field(edit, "用户名")->text(); }));
        QCOMPARE(shownName, QStringLiteral("李四"));
    }

    void deleteAsksAndKeepsTheLastAccount() {
        UserListDialog window(m_f->db());
        const QVector<User> users = stored();
        list(window)->setCurrentItem(list(window)->topLevelItem(1));

        m_f->dialogs().answerQuestion(false, Dialogs::Default::No); // Enter keeps the account
        click(&window, "删除");
        QCOMPARE(m_f->dialogs().shown().last().text,
                 QStringLiteral("确认删除第[%1]条用户信息吗?").arg(users[1].id));
        QCOMPARE(m_f->dialogs().shown().last().icon, Dialogs::Icon::None);
        QCOMPARE(stored().size(), 2);
        QCOMPARE(currentRow(window), 0);

        list(window)->setCurrentItem(list(window)->topLevelItem(1));
        m_f->dialogs().answerQuestion(true);
        click(&window, "删除");
        QCOMPARE(stored().size(), 1);
        QCOMPARE(stored()[0].name, QStringLiteral("张三"));
        QCOMPARE(list(window)->topLevelItemCount(), 1);
        QCOMPARE(currentRow(window), 0);

        // No question for the last one: it stays.
        m_f->dialogs().clearShown();
        click(&window, "删除");
        QCOMPARE(m_f->dialogs().texts(), QStringList{QStringLiteral("至少需要保留一个用户！")});
        QCOMPARE(stored().size(), 1);
        QVERIFY(canLogIn(QStringLiteral("张三"), QStringLiteral("first")));
    }

    // Rows that cannot log in do not count: the last account that can stays, the others may go.
    void theLastAccountThatCanLogInStays() {
        addUnusableAccount(QStringLiteral("老账户"));
        QVERIFY(UserStore(m_f->db()).remove(stored()[1].id).ok()); // 李四
        UserListDialog window(m_f->db());
        click(&window, "删除"); // 张三, the only one that can log in
        QCOMPARE(m_f->dialogs().texts(), QStringList{QStringLiteral("至少需要保留一个用户！")});
        QCOMPARE(stored().size(), 2);

        m_f->dialogs().clearShown();
        list(window)->setCurrentItem(list(window)->topLevelItem(1));
        m_f->dialogs().answerQuestion(true, Dialogs::Default::No);
        click(&window, "删除");
        QCOMPARE(stored().size(), 1);
        QVERIFY(canLogIn(QStringLiteral("张三"), QStringLiteral("first")));
    }
};

QTEST_MAIN(TestUserWindows)
#include "test_userwindows.moc"
