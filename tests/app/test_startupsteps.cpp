#include "app/apptitles.h"
#include "app/startupsteps.h"
#include "store/database.h"
#include "store/userstore.h"
#include "ui/scripteddialogs.h"
#include "users/accounts.h"
#include "users/firstaccountdialog.h"
#include "users/passwordhash.h"

#include "../support/filebytes.h"
#include "../support/windowtest.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <unistd.h>

using windowtest::control;
using windowtest::field;

class TestStartupSteps : public QObject {
    Q_OBJECT

    std::unique_ptr<QTemporaryDir> m_dir;
    std::shared_ptr<Database> m_db;
    std::unique_ptr<ScriptedDialogs> m_dialogs;

    QString databasePath() const { return m_dir->filePath(QStringLiteral("DataBase.mdb")); }
    QByteArray databaseBytes() const { return filebytes::read(databasePath()); }
    void addRow(const QString& name, const QString& stored) {
        QVERIFY(UserStore(*m_db).insert(User{0, name, stored}).ok());
    }
    // Rows no login can ever match: clear text, empty, damaged, another algorithm, and a hash of
    // ours whose stored cost is beyond the program's limits.
    void addUnusableRows() {
        QString overLimit = passwordhash::hash(QStringLiteral("pw")).value();
        overLimit.replace(QStringLiteral("m=65536"), QStringLiteral("m=1048576"));
        addRow(QStringLiteral("明文"), QStringLiteral("secret"));
        addRow(QStringLiteral("空"), QString());
        addRow(QStringLiteral("损坏"), QStringLiteral("$argon2id$v=19$m=65536,t=2,p=1$broken"));
        addRow(QStringLiteral("其他算法"),
               QStringLiteral("$2y$10$abcdefghijklmnopqrstuuWcX0Z5d8gQ1PaH0pNl2sYVnBq8p6pK"));
        addRow(QStringLiteral("超限"), overLimit);
    }
    static QString question(int count) {
        return QStringLiteral("用户表中的 %1 个账户都无法登录：它们保存的密码不是本软件加密的格式"
                              "（可能是明文、已损坏或由其他程序写入）。\n\n是否创建新的登录用户？"
                              "原有账户将保留，并标记为不可用，不会被删除。")
            .arg(count);
    }
    // Runs the step with the first-account window filled in and saved by `fill`.
    bool runWithFirstAccount(const std::function<void(FirstAccountDialog*)>& fill) {
        bool result = false;
        const bool shown = windowtest::withModal<FirstAccountDialog>(
            [&] { result = startup::ensureLoginPossible(*m_db); }, fill);
        return shown && result;
    }
    static void create(FirstAccountDialog* dialog) {
        field(dialog, QStringLiteral("用户名"))->setText(QStringLiteral("新管理员"));
        field(dialog, QStringLiteral("密码"))->setText(QStringLiteral("n3w"));
        field(dialog, QStringLiteral("确认密码"))->setText(QStringLiteral("n3w"));
        windowtest::click(dialog, QStringLiteral("CmdOK"));
    }

private slots:
    void init() {
        m_dir = std::make_unique<QTemporaryDir>();
        m_db = startup::openDatabase(databasePath());
        QVERIFY(m_db);
        m_dialogs = std::make_unique<ScriptedDialogs>();
    }
    void cleanup() {
        QCOMPARE(m_dialogs->finish(), QString());
        m_dialogs.reset();
        m_db.reset();
        m_dir.reset();
    }

    void oneUsableAccountIsEnough() {
        addUnusableRows();
        QVERIFY(UserStore(*m_db).insert(*accounts::make(QStringLiteral("张三"), QStringLiteral("pw"))).ok());
        QVERIFY(startup::ensureLoginPossible(*m_db));
        QVERIFY(m_dialogs->shown().isEmpty());
    }

    void emptyTableAsksForTheFirstAccount() {
        QVERIFY(runWithFirstAccount(&TestStartupSteps::create));
        QVERIFY(m_dialogs->shown().isEmpty());
        QVERIFY(*accounts::check(UserStore(*m_db), QStringLiteral("新管理员"), QStringLiteral("n3w")));
    }

    void noUsableAccountDeclinedChangesNothing() {
        addUnusableRows();
        const QByteArray before = databaseBytes();
        m_dialogs->answerQuestion(false);
        QVERIFY(!startup::ensureLoginPossible(*m_db));
        QCOMPARE(m_dialogs->lastText(), question(5));
        QCOMPARE(databaseBytes(), before);
    }

    void noUsableAccountKeepsOldRowsMarked() {
        addUnusableRows();
        const QVector<User> before = *UserStore(*m_db).list();
        m_dialogs->answerQuestion(true);
        QVERIFY(runWithFirstAccount(&TestStartupSteps::create));
        QCOMPARE(m_dialogs->texts(), QStringList{question(5)});

        const QVector<User> after = *UserStore(*m_db).list();
        QCOMPARE(after.size(), before.size() + 1);
        for (int i = 0; i < before.size(); ++i) {
            QCOMPARE(after[i].id, before[i].id);
            QCOMPARE(after[i].name, before[i].name);
            QCOMPARE(after[i].passwordHash, accounts::kUnusableMark + before[i].passwordHash);
            QVERIFY(!accounts::canLogIn(after[i]));
        }
        QVERIFY(accounts::canLogIn(after.last()));
        QVERIFY(*accounts::check(UserStore(*m_db), QStringLiteral("新管理员"), QStringLiteral("n3w")));
        // The next start finds a usable account and asks nothing.
        QVERIFY(startup::ensureLoginPossible(*m_db));
    }

    void readOnlyDatabaseIsSaidAtStart_data() {
        QTest::addColumn<bool>("folder");
        QTest::newRow("file") << false;
        QTest::newRow("folder") << true;
    }
    void readOnlyDatabaseIsSaidAtStart() {
        QFETCH(bool, folder);
        if (geteuid() == 0)
            QSKIP("file permissions do not bind the superuser");
        m_db.reset();
        const QString path = folder ? m_dir->path() : databasePath();
        const QFile::Permissions writable = QFile::permissions(path);
        QFile::setPermissions(
            path, writable & ~(QFile::WriteOwner | QFile::WriteUser | QFile::WriteGroup | QFile::WriteOther));
        const QByteArray before = databaseBytes();
        QVERIFY(!startup::openDatabase(databasePath()));
        QFile::setPermissions(path, writable);
        QCOMPARE(m_dialogs->shown().size(), 1);
        QCOMPARE(m_dialogs->shown().first().icon, Dialogs::Icon::Critical);
        QCOMPARE(
            m_dialogs->lastText(),
            folder
                ? QStringLiteral(
                      "数据库所在的文件夹“%1”是只读的，无法保存任何修改。请检查文件夹的权限后再启动本软件。"
                      "文件未作任何改动。")
                      .arg(QDir::toNativeSeparators(m_dir->path()))
                : QStringLiteral("数据库“%1”是只读文件，无法保存任何修改。请检查文件的权限后再启动本软件。"
                                 "文件未作任何改动。")
                      .arg(QDir::toNativeSeparators(databasePath())));
        QCOMPARE(databaseBytes(), before);
    }

    void mainWindowTitle_data() {
        QTest::addColumn<QString>("homepage");
        QTest::addColumn<QString>("contact");
        QTest::addColumn<QString>("title");
        QTest::newRow("address and contact")
            << "www.example.cn"
            << "QQ 12345"
            << "Hemlun票据打印管理系统  1.0最新版  Hemlun软件 网址：www.example.cn  QQ 12345";
        QTest::newRow("no address") << ""
                                    << ""
                                    << "Hemlun票据打印管理系统  1.0最新版  Hemlun软件";
        QTest::newRow("blank address, a contact")
            << "  "
            << "QQ 12345"
            << "Hemlun票据打印管理系统  1.0最新版  Hemlun软件  QQ 12345";
    }
    void mainWindowTitle() {
        QFETCH(QString, homepage);
        QFETCH(QString, contact);
        QFETCH(QString, title);
        QCOMPARE(apptitles::mainWindowTitle(QStringLiteral("1.0"), homepage, contact), title);
    }
};

QTEST_MAIN(TestStartupSteps)
#include "test_startupsteps.moc"
