// 用户管理 on a server that keeps the accounts as its own login roles: the list is the server's
// accounts, each change is made on the server (an administrator's right alone), every password set
// logs in there, and 用户表 never gets a password.

#include "../support/testdatabase.h"
#include "../support/windowtest.h"
#include "store/accountroles.h"
#include "store/userstore.h"
#include "ui/scripteddialogs.h"
#include "users/usereditdialog.h"
#include "users/userlistdialog.h"

#include <QCheckBox>
#include <QTreeWidget>

using namespace windowtest;

class TestServerAccountWindows : public QObject {
    Q_OBJECT

    QTemporaryDir m_dir;
    ConnectionDescription m_owner;
    QString m_admin;
    QString m_clerk;

    Result<std::shared_ptr<Database>> as(const QString& name, const QString& password) const {
        ConnectionDescription d = m_owner;
        d.user = name;
        d.password = password;
        return Database::open(d, Database::Creation::Never);
    }
    static QStringList names(const UserListDialog& window) {
        auto* list = control<QTreeWidget>(&window, "ListView1");
        QStringList shown;
        for (int row = 0; row < list->topLevelItemCount(); ++row)
            shown << list->topLevelItem(row)->text(1);
        return shown;
    }
    // Opens the edit window with `button`, fills it and presses 保存&S.
    static void saveThrough(UserListDialog& window, const QString& button, const QString& name,
                            const QString& password, bool administrator = false) {
        QVERIFY(withModal<UserEditDialog>([&] { click(&window, button); },
                                          [&](UserEditDialog* edit) {
                                              QCOMPARE(field(edit, "ID")->text(), QString()); // no key of ours
                                              if (!name.isNull())
                                                  field(edit, "用户名")->setText(name);
                                              field(edit, "密码")->setText(password);
                                              field(edit, "确认密码")->setText(password);
                                              if (auto* box = edit->findChild<QCheckBox*>(QStringLiteral("管理员")))
                                                  box->setChecked(administrator);
                                              click(edit, "Command2");
                                          }));
    }
    static void select(UserListDialog& window, const QString& name) {
        auto* list = control<QTreeWidget>(&window, "ListView1");
        const QList<QTreeWidgetItem*> found = list->findItems(name, Qt::MatchExactly, 1);
        QCOMPARE(found.size(), 1);
        list->setCurrentItem(found.first());
    }

private slots:
    void initTestCase() {
        if (!testOnServer())
            QSKIP("runs on the test cluster only");
        m_owner = testDatabase(m_dir, QString());
        const QString unique = QString::number(QCoreApplication::applicationPid());
        m_admin = QStringLiteral("主管") + unique;
        m_clerk = QStringLiteral("出纳") + unique;
        auto db = Database::open(m_owner);
        QVERIFY2(db.ok(), qPrintable(db.error()));
        AccountRoles roles(**db);
        QVERIFY(roles.setUp().ok());
        QVERIFY(roles.add(m_admin, QStringLiteral("主管的密码1"), true).ok());
        QVERIFY(roles.add(m_clerk, QStringLiteral("出纳的密码1"), false).ok());
    }

    // An administrator adds, renames, re-passwords and removes accounts; each password set logs in
    // at the server and the old one no longer does.
    void anAdministratorManagesTheAccounts() {
        auto admin = as(m_admin, QStringLiteral("主管的密码1"));
        QVERIFY2(admin.ok(), qPrintable(admin.error()));
        ScriptedDialogs dialogs;
        UserListDialog window(**admin);
        QCOMPARE(names(window), (QStringList{m_admin, m_clerk}));
        QCOMPARE(control<QTreeWidget>(&window, "ListView1")->topLevelItem(1)->text(2), UserListDialog::passwordMask());

        const QString added = QStringLiteral("新会计") + QString::number(QCoreApplication::applicationPid());
        saveThrough(window, "新增", added, QStringLiteral("short"));
        QCOMPARE(dialogs.lastText(), QStringLiteral("密码至少需要8个字符！"));
        saveThrough(window, "新增", added, QStringLiteral("新会计的密码12345"));
        QCOMPARE(dialogs.lastText(), QStringLiteral("用户新增成功！"));
        QVERIFY(names(window).contains(added));
        QVERIFY(as(added, QStringLiteral("新会计的密码12345")).ok());

        select(window, added);
        const QString renamed = added + QStringLiteral("乙");
        saveThrough(window, "修改", renamed, QStringLiteral("另一个密码2222"));
        QCOMPARE(dialogs.lastText(), QStringLiteral("用户修改成功！"));
        QVERIFY(as(renamed, QStringLiteral("另一个密码2222")).ok());
        QVERIFY(Database::passwordRefused(as(renamed, QStringLiteral("新会计的密码12345")).status()));

        select(window, renamed);
        dialogs.answerQuestion(true);
        click(&window, "删除");
        QVERIFY(!names(window).contains(renamed));
        QVERIFY(!as(renamed, QStringLiteral("另一个密码2222")).ok());

        // The last administrator stays.
        select(window, m_admin);
        dialogs.answerQuestion(true);
        click(&window, "删除");
        QCOMPARE(dialogs.lastText(), QStringLiteral("最后一个管理员账户不能删除。"));
        QVERIFY(names(window).contains(m_admin));
        QCOMPARE(*UserStore(**admin).count(), 0); // no password went into 用户表
        QCOMPARE(dialogs.finish(), QString());
    }

    // An account that is no administrator sees the list, and the server refuses its changes.
    void aClerkCannotManageAccounts() {
        auto clerk = as(m_clerk, QStringLiteral("出纳的密码1"));
        QVERIFY2(clerk.ok(), qPrintable(clerk.error()));
        ScriptedDialogs dialogs;
        UserListDialog window(**clerk);
        QCOMPARE(names(window), (QStringList{m_admin, m_clerk}));
        saveThrough(window, "新增", QStringLiteral("偷偷加的"), QStringLiteral("偷偷加的密码123"), true);
        QCOMPARE(dialogs.lastText(), QStringLiteral("只有管理员账户可以管理账户。"));
        select(window, m_clerk);
        saveThrough(window, "修改", QString(), QStringLiteral("自己改的密码123"));
        QCOMPARE(dialogs.lastText(), QStringLiteral("只有管理员账户可以管理账户。"));
        QVERIFY(as(m_clerk, QStringLiteral("出纳的密码1")).ok());
        QCOMPARE(dialogs.finish(), QString());
    }
};

QTEST_MAIN(TestServerAccountWindows)
#include "test_serveraccountwindows.moc"
