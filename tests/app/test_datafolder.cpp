/*
 * Checks how the data folder is picked and how it is first filled. choose takes the first
 * non-empty of its first two arguments. Next it takes the executable's folder, but only if that
 * folder already holds the database file, and otherwise the last argument. chooseForProcess reads
 * --home in both its separate and joined forms. seed writes the skin, the settings, five templates
 * and a database whose selected template folder is the default one, and a second seed leaves files
 * the user changed alone.
 */
#include "app/datafolder.h"
#include "store/database.h"
#include "store/printsettingsstore.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

class TestDataFolder : public QObject {
    Q_OBJECT
private slots:
    void choiceOrder() {
        QTemporaryDir portable;
        const QString exe = portable.path();
        QCOMPARE(datafolder::choose("/h", "/e", exe, "/u"), QStringLiteral("/h"));
        QCOMPARE(datafolder::choose("", "/e", exe, "/u"), QStringLiteral("/e"));
        // The executable's folder counts only when it already holds a database.
        QCOMPARE(datafolder::choose("", "", exe, "/u"), QStringLiteral("/u"));
        // An empty file under the database name is enough to make the executable's folder win, and
        // the result is then its absolute path, not the string passed in.
        QFile db(QDir(exe).filePath(datafolder::kDatabaseFile));
        QVERIFY(db.open(QIODevice::WriteOnly));
        db.close();
        QCOMPARE(datafolder::choose("", "", exe, "/u"), QDir(exe).absolutePath());
    }

    void homeOptionFromArguments() {
        QCOMPARE(datafolder::chooseForProcess({"hemlun", "--home", "/tmp/a"}), QStringLiteral("/tmp/a"));
        QCOMPARE(datafolder::chooseForProcess({"hemlun", "--home=/tmp/b"}), QStringLiteral("/tmp/b"));
    }

    void firstUseSeedsAndNeverOverwrites() {
        QTemporaryDir parent;
        // A folder with a non-Latin name that does not exist yet, so seed has to create it and
        // everything under it.
        const QString home = parent.filePath(QStringLiteral("新的数据"));
        QVERIFY(datafolder::seed(home).ok());
        QVERIFY(QFile::exists(home + QStringLiteral("/She/skinh.she")));
        QVERIFY(QFile::exists(home + QStringLiteral("/hemlun.ini")));
        for (const char* name : {"84.grf", "84t.grf", "108.grf", "108t.grf", "B_GuangZhou.grf"})
            QVERIFY(QFile::exists(home + QStringLiteral("/默认模板/") + QString::fromLatin1(name)));
        auto db = Database::open(ConnectionDescription::sqliteFile(home + QStringLiteral("/DataBase.mdb")));
        QVERIFY2(db.ok(), qPrintable(db.error()));
        QCOMPARE(PrintSettingsStore(*db.value()).selectedFolder().value(), QStringLiteral("默认模板"));

        // Overwrite a seeded file with known content, so the second seed can be seen to leave it
        // as it is.
        QFile skin(home + QStringLiteral("/She/skinh.she"));
        QVERIFY(skin.open(QIODevice::WriteOnly | QIODevice::Truncate));
        skin.write("mine");
        skin.close();
        QVERIFY(datafolder::seed(home).ok());
        QVERIFY(skin.open(QIODevice::ReadOnly));
        QCOMPARE(skin.readAll(), QByteArray("mine"));
    }
};

QTEST_GUILESS_MAIN(TestDataFolder)
#include "test_datafolder.moc"
