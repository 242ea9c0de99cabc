/*
 * Tests password hashing and account checks against a fresh SQLite database file in a temporary
 * directory. Hashes must be salted argon2id strings whose cost parameters stay within fixed
 * bounds, and any stored text that is not such a hash never verifies. accounts::make normalises
 * the name and the password before hashing. accounts::check looks a typed name and password up
 * through UserStore, ignoring the name's case, blanks around either and quotes anywhere, while the
 * password's letters keep their case.
 */
#include "store/database.h"
#include "store/userstore.h"
#include "users/accounts.h"
#include "users/passwordhash.h"

#include <QTemporaryDir>
#include <QTest>

class TestAccounts : public QObject {
    Q_OBJECT

    QTemporaryDir m_dir;
    // Opened anew by init for each test and released by cleanup.
    std::shared_ptr<Database> m_db;

    // Stores an account made the way the program makes one; a failure of make is reported with its
    // own message.
    void addAccount(const QString& name, const QString& password) {
        Result<User> user = accounts::make(name, password);
        QVERIFY2(user.ok(), qPrintable(user.error()));
        QVERIFY(UserStore(*m_db).insert(*user).ok());
    }

private slots:
    void init() {
        QVERIFY(m_dir.isValid());
        // m_dir lives as long as the test object, so the file left by an earlier test is removed
        // first and every test opens an empty database.
        QFile::remove(m_dir.filePath(QStringLiteral("DataBase.mdb")));
        auto db =
            Database::open(ConnectionDescription::sqliteFile(m_dir.filePath(QStringLiteral("DataBase.mdb"))));
        QVERIFY2(db.ok(), qPrintable(db.error()));
        m_db = *db;
    }
    void cleanup() { m_db.reset(); }

    void hashIsSaltedAndVerifies() {
        const QString password = QStringLiteral("开票2024");
        Result<QString> first = passwordhash::hash(password);
        Result<QString> second = passwordhash::hash(password);
        QVERIFY(first.ok() && second.ok());
        QVERIFY(first->startsWith(QStringLiteral("$argon2id$")));
        QVERIFY(!first->contains(password));
        // Two hashes of one password differ, so each carries its own salt, yet each still
        // verifies.
        QVERIFY(*first != *second);
        QVERIFY(passwordhash::verify(*first, password));
        QVERIFY(passwordhash::verify(*second, password));
        QVERIFY(!passwordhash::verify(*first, QStringLiteral("开票2025")));
    }

    void storedTextThatIsNoHashNeverMatches_data() {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QString>("typed");
        QTest::newRow("empty stored, empty typed") << QString() << QString();
        QTest::newRow("clear text") << QStringLiteral("secret") << QStringLiteral("secret");
        QTest::newRow("damaged hash")
            << QStringLiteral("$argon2id$v=19$m=65536,t=2,p=1$broken") << QStringLiteral("x");
        // Among these, a stored text equal to what is typed and one with characters beyond Latin-1
        // after the argon2id prefix must not verify either.
        QTest::newRow("not latin-1") << QStringLiteral("$argon2id$密码") << QStringLiteral("密码");
    }
    void storedTextThatIsNoHashNeverMatches() {
        QFETCH(QString, stored);
        QFETCH(QString, typed);
        QVERIFY(!passwordhash::verify(stored, typed));
    }

    // A stored hash names its own cost; one beyond the program's limits is refused before any
    // hashing (a gigabyte or hours per try otherwise).
    void storedCostIsBounded_data() {
        QTest::addColumn<QString>("parameters");
        QTest::addColumn<bool>("ours");
        QTest::newRow("as written") << QStringLiteral("m=65536,t=2,p=1") << true;
        QTest::newRow("at the limits") << QStringLiteral("m=131072,t=4,p=1") << true;
        QTest::newRow("memory over") << QStringLiteral("m=131073,t=2,p=1") << false;
        QTest::newRow("1 GiB") << QStringLiteral("m=1048576,t=2,p=1") << false;
        QTest::newRow("passes over") << QStringLiteral("m=65536,t=5,p=1") << false;
        QTest::newRow("2^32-1 passes") << QStringLiteral("m=65536,t=4294967295,p=1") << false;
        QTest::newRow("digits beyond 64 bits") << QStringLiteral("m=99999999999999999999,t=2,p=1") << false;
        QTest::newRow("lanes") << QStringLiteral("m=65536,t=2,p=4") << false;
        QTest::newRow("below the minimum") << QStringLiteral("m=4,t=2,p=1") << false;
    }
    void storedCostIsBounded() {
        QFETCH(QString, parameters);
        QFETCH(bool, ours);
        // A fresh hash carries m=65536,t=2,p=1. Swapping in other parameters tests only the bounds
        // the rows show: memory up to 131072, at most 4 passes, exactly one lane. A text isOurs
        // rejects must also fail verify.
        QString stored = passwordhash::hash(QStringLiteral("pw")).value();
        QVERIFY(stored.contains(QStringLiteral("$m=65536,t=2,p=1$")));
        stored.replace(QStringLiteral("m=65536,t=2,p=1"), parameters);
        QCOMPARE(passwordhash::isOurs(stored), ours);
        if (!ours)
            QVERIFY(!passwordhash::verify(stored, QStringLiteral("pw")));
    }

    void makeStoresNormalisedNameAndHashedPassword() {
        Result<User> user = accounts::make(QStringLiteral("  O'Brien "), QStringLiteral(" s'ecret "));
        QVERIFY(user.ok());
        // Blanks around the name and the quote inside it are dropped, so "  O'Brien " is stored as
        // "OBrien", and " s'ecret " verifies as "secret".
        QCOMPARE(user->name, QStringLiteral("OBrien"));
        QVERIFY(!user->passwordHash.contains(QStringLiteral("secret")));
        QVERIFY(passwordhash::verify(user->passwordHash, QStringLiteral("secret")));
    }

    void loginCheck_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("password");
        QTest::addColumn<bool>("matches");
        QTest::newRow("as set") << QStringLiteral("OBrien") << QStringLiteral("secret") << true;
        QTest::newRow("as typed when set")
            << QStringLiteral("  O'Brien ") << QStringLiteral(" s'ecret ") << true;
        QTest::newRow("name in other case") << QStringLiteral("obrien") << QStringLiteral("secret") << true;
        QTest::newRow("quotes anywhere") << QStringLiteral("O'Bri'en'") << QStringLiteral("'secret'") << true;
        QTest::newRow("blanks around") << QStringLiteral("\tOBrien  ") << QStringLiteral("  secret ") << true;
        // From here on the rows show what normalisation keeps: the password's case and a blank
        // inside it. A password of blanks only, an unknown name and an empty name never match.
        QTest::newRow("password in other case")
            << QStringLiteral("OBrien") << QStringLiteral("SECRET") << false;
        QTest::newRow("blank inside password")
            << QStringLiteral("OBrien") << QStringLiteral("sec ret") << false;
        QTest::newRow("password of blanks") << QStringLiteral("OBrien") << QStringLiteral("   ") << false;
        QTest::newRow("unknown name") << QStringLiteral("nobody") << QStringLiteral("secret") << false;
        QTest::newRow("empty name") << QString() << QStringLiteral("secret") << false;
    }
    void loginCheck() {
        QFETCH(QString, name);
        QFETCH(QString, password);
        QFETCH(bool, matches);
        // Each row is checked against one account made from the untidy name and password, so every
        // match goes through normalisation on both sides.
        addAccount(QStringLiteral("  O'Brien "), QStringLiteral(" s'ecret "));
        Result<bool> result = accounts::check(UserStore(*m_db), name, password);
        QVERIFY(result.ok());
        QCOMPARE(*result, matches);
    }

    void namesDifferingInCaseKeepTheirOwnPasswords() {
        addAccount(QStringLiteral("Admin"), QStringLiteral("first"));
        addAccount(QStringLiteral("admin"), QStringLiteral("second"));
        // Both accounts are stored, and "ADMIN" matches either password, so check tries every
        // account whose name equals the typed one when case is ignored.
        QVERIFY(*accounts::check(UserStore(*m_db), QStringLiteral("ADMIN"), QStringLiteral("first")));
        QVERIFY(*accounts::check(UserStore(*m_db), QStringLiteral("ADMIN"), QStringLiteral("second")));
        QVERIFY(!*accounts::check(UserStore(*m_db), QStringLiteral("ADMIN"), QStringLiteral("third")));
    }

    void emptyTableMatchesNothing() {
        // With no accounts stored, the check still succeeds and answers false, even for an empty
        // name and password.
        Result<bool> result = accounts::check(UserStore(*m_db), QString(), QString());
        QVERIFY(result.ok());
        QVERIFY(!*result);
    }
};

QTEST_GUILESS_MAIN(TestAccounts)
#include "test_accounts.moc"
