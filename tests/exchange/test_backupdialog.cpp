/*
 * Drives the backup window from its buttons and fields and checks each prompt it shows, the files
 * it writes and what it leaves untouched. Every test builds a Home fixture, then a ScriptedDialogs
 * that answers folder choosers and questions in queue order and records what was shown; prompts()
 * flattens that record into "icon|title|text" strings so a whole conversation compares as one
 * list. The cancel tests pause the background work at a named step through the window's step
 * observer and act on the window from a timer while the click is still running. Each test ends by
 * requiring dialogs.finish() to return an empty string.
 */
#include "../support/progresscancel.h"
#include "../support/windowtest.h"
#include "backupfixture.h"
#include "exchange/backup.h"
#include "exchange/backupdialog.h"
#include "exchange/backupfolder.h"
#include "ui/scripteddialogs.h"

#include <QGroupBox>
#include <QProgressDialog>
#include <QRegularExpression>
#include <QSemaphore>
#include <QSqlQuery>
#include <atomic>

using namespace backupfixture;
using windowtest::click;
using windowtest::control;
using windowtest::field;

namespace {

QString native(const QString& path) {
    return QDir::toNativeSeparators(path);
}

// The prompts shown, as "icon|title|text" with i for information, c for critical, q for a question.
QStringList prompts(const ScriptedDialogs& dialogs) {
    QStringList all;
    for (const ScriptedDialogs::Shown& s : dialogs.shown()) {
        // Any other icon maps to "?", so an unexpected kind of prompt fails the comparison instead
        // of passing as one of the three.
        const char* icon = s.icon == Dialogs::Icon::Information ? "i"
                           : s.icon == Dialogs::Icon::Critical  ? "c"
                           : s.icon == Dialogs::Icon::Question  ? "q"
                                                                : "?";
        // An information prompt titled 软件提示 reading X becomes "i|软件提示|X"; line breaks in the text
        // are kept, and later tests split on them.
        all << QLatin1String(icon) + QLatin1Char('|') + s.title + QLatin1Char('|') + s.text;
    }
    return all;
}

// Counts the paint events of the widget it watches.
struct PaintCounter : QObject {
    // Zeroed by the test before a repaint is asked for, then polled until it rises above zero.
    std::atomic<int> paints{0};
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::Paint)
            ++paints;
        // Returning false passes the paint on to the widget, so counting never changes what is
        // drawn.
        return false;
    }
};

} // namespace

class TestBackupDialog : public QObject {
    Q_OBJECT

private slots:
    void windowCarriesTheSystemsControls() {
        Home home;
        BackupDialog window(*home.db, home.path(), QStringLiteral("1.0"));
        QCOMPARE(window.windowTitle(), QStringLiteral("数据模板备份"));
        QCOMPARE(control<QGroupBox>(&window, QStringLiteral("Frame1"))->title(),
                 QStringLiteral("数据模板备份"));
        QCOMPARE(control<QGroupBox>(&window, QStringLiteral("Frame2"))->title(),
                 QStringLiteral("数据模板恢复"));
        const QList<QPair<QString, QString>> buttons = {{"Command1", "<<"},
                                                        {"Command2", "一键备份数据"},
                                                        {"Command3", "<<"},
                                                        {"Command4", "一键恢复数据"}};
        for (const auto& [name, caption] : buttons)
            QCOMPARE(control<QPushButton>(&window, name)->text(), caption);
        // Both path fields start empty, so the first click of 一键备份数据 or 一键恢复数据 has nothing to use.
        QCOMPARE(field(&window, QStringLiteral("CopyAddress"))->text(), QString());
        QCOMPARE(field(&window, QStringLiteral("FindAddress"))->text(), QString());
    }

    void choosersFillTheFieldsAndCancelKeepsThem() {
        Home home;
        BackupDialog window(*home.db, home.path(), QStringLiteral("1.0"));
        ScriptedDialogs dialogs;
        // One answer is used per click: choosing /media/u盘 for the backup chooser fills
        // CopyAddress with its Cdata subfolder, an empty answer (chooser cancelled) leaves the
        // field as it was, and the restore chooser takes /media/u盘/Cdata just as chosen.
        dialogs.answerFolder(QStringLiteral("/media/u盘"));
        dialogs.answerFolder(QString());
        dialogs.answerFolder(QStringLiteral("/media/u盘/Cdata"));
        dialogs.answerFolder(QString());
        click(&window, QStringLiteral("Command1"));
        QCOMPARE(field(&window, QStringLiteral("CopyAddress"))->text(),
                 native(QStringLiteral("/media/u盘/Cdata")));
        click(&window, QStringLiteral("Command1"));
        QCOMPARE(field(&window, QStringLiteral("CopyAddress"))->text(),
                 native(QStringLiteral("/media/u盘/Cdata")));
        click(&window, QStringLiteral("Command3"));
        QCOMPARE(field(&window, QStringLiteral("FindAddress"))->text(),
                 native(QStringLiteral("/media/u盘/Cdata")));
        click(&window, QStringLiteral("Command3"));
        QCOMPARE(field(&window, QStringLiteral("FindAddress"))->text(),
                 native(QStringLiteral("/media/u盘/Cdata")));
        // Each of the four choosers opened carried this same title.
        for (const ScriptedDialogs::Shown& s : dialogs.shown())
            QCOMPARE(s.title, QStringLiteral("浏览系统文件夹"));
        QCOMPARE(dialogs.finish(), QString());
    }

    void emptyFieldsAreAskedFor() {
        Home home;
        BackupDialog window(*home.db, home.path(), QStringLiteral("1.0"));
        window.show();
        ScriptedDialogs dialogs;
        click(&window, QStringLiteral("Command2"));
        click(&window, QStringLiteral("Command4"));
        // With both fields empty each button only informs; no question is asked and no work
        // starts.
        QCOMPARE(prompts(dialogs), (QStringList{"i|软件提示|请选择要保存到的文件夹！",
                                                "i|软件提示|请选择您备份数据所在的文件夹！"}));
        QCOMPARE(dialogs.finish(), QString());
    }

    void backupIntoANewFolder() {
        Home home;
        QTemporaryDir out;
        const QString target = native(out.filePath(QStringLiteral("Cdata")));
        BackupDialog window(*home.db, home.path(), QStringLiteral("1.0"));
        ScriptedDialogs dialogs;
        field(&window, QStringLiteral("CopyAddress"))->setText(target);
        click(&window, QStringLiteral("Command2"));
        // The target does not exist yet, so the window first says it will create it, then reports
        // success with the same native path that was typed.
        QCOMPARE(prompts(dialogs), (QStringList{"i|软件提示|文件夹不存在，自动创建文件夹！",
                                                "i|软件提示|文件备份成功，存储路径为：" + target}));
        // The manifest file in the target is the proof that a backup, not just an empty folder,
        // was written.
        QVERIFY(QFileInfo::exists(QDir(target).filePath(backupfolder::kManifestFile)));
        QCOMPARE(dialogs.finish(), QString());
    }

    void backupOverAnExistingOneAsksOnce_data() {
        QTest::addColumn<bool>("overwrite");
        QTest::newRow("yes") << true;
        QTest::newRow("no") << false;
    }
    void backupOverAnExistingOneAsksOnce() {
        QFETCH(bool, overwrite);
        Home home;
        QTemporaryDir out;
        const QString target = native(out.filePath(QStringLiteral("Cdata")));
        BackupDialog window(*home.db, home.path(), QStringLiteral("1.0"));
        ScriptedDialogs dialogs;
        field(&window, QStringLiteral("CopyAddress"))->setText(target);
        click(&window, QStringLiteral("Command2"));
        // Hashes of the first backup, compared after the second click to see whether anything in
        // the folder was rewritten.
        const auto first = folderHashes(target);
        // A new invoice makes the live data differ from the first backup, so an overwrite is
        // visible in the database dump.
        addInvoice(*home.db, QStringLiteral("00000003"), QStringLiteral("新增的"));
        // Drops the first run's prompts so only the second click's conversation is compared.
        dialogs.clearShown();

        dialogs.answerQuestion(overwrite, Dialogs::Default::No); // Enter keeps the old backup
        click(&window, QStringLiteral("Command2"));
        QStringList expected{"q|软件提示|该文件夹已有备份，是否覆盖？"};
        if (overwrite)
            expected << "i|软件提示|文件备份成功，存储路径为：" + target;
        QCOMPARE(prompts(dialogs), expected);
        // With 否 the folder stays byte for byte the first backup and its database lacks the new
        // invoice; with 是 both comparisons flip.
        QCOMPARE(folderHashes(target) == first, !overwrite);
        QCOMPARE(tableDump(QDir(target).filePath(datafolder::kDatabaseFile)) == tableDump(home.db->path()),
                 overwrite);
        QCOMPARE(dialogs.finish(), QString());
    }

    // The work runs off the window's thread: held at a step, the window still paints and shows
    // its progress, and 取消 stops the work with the data and the target as they were.
    void cancelStopsTheWorkAndChangesNothing_data() {
        // restoring picks 一键恢复数据 over 一键备份数据, heldAt names the step item at which the work is
        // held, and expected lists the prompts after the cancel.
        QTest::addColumn<bool>("restoring");
        QTest::addColumn<QString>("heldAt");
        QTest::addColumn<QStringList>("expected");
        // Backup is held while copying a template file; restore is held either while writing the
        // safety copy of the current data or just before DataBase.mdb is replaced.
        QTest::newRow("backup") << false << QStringLiteral("默认模板/84.grf")
                                << QStringList{"i|软件提示|文件夹不存在，自动创建文件夹！",
                                               "i|软件提示|备份已取消。"};
        QTest::newRow("restore while keeping the current data")
            << true << QStringLiteral("恢复前数据/默认模板/84.grf")
            << QStringList{"i|软件提示|恢复已取消。\n当前数据未作任何改动。"};
        QTest::newRow("restore before replacing the database")
            << true << QStringLiteral("DataBase.mdb")
            << QStringList{"i|软件提示|恢复已取消。\n当前数据未作任何改动。"};
    }
    void cancelStopsTheWorkAndChangesNothing() {
        QFETCH(bool, restoring);
        QFETCH(QString, heldAt);
        QFETCH(QStringList, expected);
        Home home;
        QTemporaryDir out;
        const QString folder = out.filePath(QStringLiteral("Cdata"));
        // A restore needs a backup to read, so one is made directly, then an invoice is added so
        // an uncancelled restore would change the live data.
        if (restoring) {
            BackupJob job;
            job.dataFolder = home.path();
            job.folder = folder;
            QVERIFY(backup::make(*home.db, job).ok());
            addInvoice(*home.db, QStringLiteral("00000003"), QStringLiteral("新增的"));
        }
        // Snapshots of the data folder and of the temporary folder; after the cancel both must
        // match exactly.
        const auto before = folderHashes(home.path());
        const auto outBefore = folderHashes(out.path());
        BackupDialog window(*home.db, home.path(), QStringLiteral("1.0"));
        window.show();
        PaintCounter painted;
        window.installEventFilter(&painted);
        ScriptedDialogs dialogs;
        // The restore first asks for confirmation; answering yes lets the work start, and that
        // question is why the expected list skips the first prompt with mid(1).
        if (restoring)
            dialogs.answerQuestion(true, Dialogs::Default::No);

        QSemaphore reached;
        QSemaphore proceed;
        std::atomic<bool> held{false};
        // The observer is called from the worker for each step item; at the first match it signals
        // reached and blocks on proceed, so the work stays paused while the window's thread acts.
        // exchange(true) makes the hold happen once even if the same item comes again.
        window.setStepObserver([&](const QString& item) {
            if (item == heldAt && !held.exchange(true)) {
                reached.release();
                proceed.acquire();
            }
        });
        bool cancelled = false;
        QTimer watch; // runs in the window's own event loop while the work is under way
        // Fires every 10 ms on the window's thread and does nothing until the worker has signalled
        // that it is held.
        connect(&watch, &QTimer::timeout, &window, [&] {
            if (!reached.tryAcquire())
                return;
            watch.stop();
            // A failing QVERIFY or QCOMPARE returns from this lambda early; the destructor still
            // releases proceed, so the held worker is never left blocked and the click can finish.
            struct Resume {
                QSemaphore& s;
                ~Resume() { s.release(); }
            } resume{proceed}; // whatever fails here, the work goes on
            // A repaint while the worker is paused proves the window's thread is still handling
            // events.
            painted.paints = 0;
            window.update();
            QTRY_VERIFY(painted.paints > 0);
            auto* progress = window.findChild<QProgressDialog*>();
            QVERIFY(progress);
            QTRY_VERIFY(progress->isVisible());
            QVERIFY2(progress->labelText().startsWith(restoring ? QStringLiteral("正在恢复")
                                                                : QStringLiteral("正在备份")),
                     qPrintable(progress->labelText()));
            // The progress dialog's own button, found as its child; the worker is released only
            // after this click is recorded, when resume leaves scope.
            auto* cancel = progress->findChild<QPushButton*>();
            QVERIFY(cancel);
            QCOMPARE(cancel->text(), QStringLiteral("取消"));
            cancel->click();
            cancelled = true;
        });
        watch.start(10);
        field(&window, restoring ? QStringLiteral("FindAddress") : QStringLiteral("CopyAddress"))
            ->setText(native(folder));
        // The click returns only after the work has ended, which the checks below rely on;
        // meanwhile the window's event loop runs the timer.
        click(&window, restoring ? QStringLiteral("Command4") : QStringLiteral("Command2"));

        QVERIFY(cancelled);
        QCOMPARE(prompts(dialogs).mid(restoring ? 1 : 0), expected);
        QCOMPARE(folderHashes(home.path()), before);
        QCOMPARE(folderHashes(out.path()), outBefore);
        // A cancelled backup leaves no Cdata folder behind; for a restore the only entry is the
        // backup made at the start.
        QCOMPARE(QDir(out.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot),
                 restoring ? QStringList{QStringLiteral("Cdata")} : QStringList());
        // No safety copy is left, so the cancel also removed what the restore had begun writing.
        QVERIFY(!QFileInfo::exists(home.path(backupfolder::kSafetyCopyFolder)));
        QVERIFY(!window.restored());
        QCOMPARE(dialogs.finish(), QString());
    }

    // Another program writing keeps the work waiting (for five seconds at most), its own open of
    // the database first: 取消 ends the wait at once and nothing is made.
    void cancelEndsTheWaitForAnotherProgram() {
        Home home;
        QTemporaryDir out;
        const QString target = native(out.filePath(QStringLiteral("Cdata")));
        const auto before = folderHashes(home.path());
        const QString other = QStringLiteral("other program");
        {
            // A second connection opens the same database file and holds an exclusive transaction
            // with an uncommitted row; the handle goes out of scope at the brace but the named
            // connection stays open until closed below.
            QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), other);
            db.setDatabaseName(home.db->path());
            QVERIFY(db.open());
            QSqlQuery q(db);
            QVERIFY(q.exec(QStringLiteral("BEGIN EXCLUSIVE")));
            QVERIFY(q.exec(QStringLiteral("INSERT INTO 购货单位(G_名称) VALUES('未提交')")));
        }
        BackupDialog window(*home.db, home.path(), QStringLiteral("1.0"));
        window.show();
        ScriptedDialogs dialogs;
        ProgressCancel cancel;
        field(&window, QStringLiteral("CopyAddress"))->setText(target);
        click(&window, QStringLiteral("Command2"));
        // The helper's press, label and elapsed time are read only after the click has returned.
        QVERIFY(cancel.pressed());
        const qint64 waited = cancel.msSincePressed();
        // Closed only after the checks above, so the lock was held for the whole run.
        QSqlDatabase::database(other).close();
        QSqlDatabase::removeDatabase(other);

        QCOMPARE(cancel.label, QStringLiteral("正在备份…"));
        // The click must end well within two seconds of the press, far short of the five-second
        // wait.
        QVERIFY2(waited < 2000, qPrintable(QString::number(waited)));
        QCOMPARE(prompts(dialogs),
                 (QStringList{"i|软件提示|文件夹不存在，自动创建文件夹！", "i|软件提示|备份已取消。"}));
        QCOMPARE(QDir(out.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), QStringList());
        QCOMPARE(folderHashes(home.path()), before);
        QCOMPARE(dialogs.finish(), QString());
    }

    void restoreSaysWhereTheFormerDataIs() {
        Home home;
        QTemporaryDir out;
        const QString target = out.filePath(QStringLiteral("Cdata"));
        BackupDialog window(*home.db, home.path(), QStringLiteral("1.0"));
        ScriptedDialogs dialogs;
        field(&window, QStringLiteral("CopyAddress"))->setText(target);
        click(&window, QStringLiteral("Command2"));
        const auto backedUp = tableDump(home.db->path());
        addInvoice(*home.db, QStringLiteral("00000003"), QStringLiteral("新增的"));
        dialogs.clearShown();

        field(&window, QStringLiteral("FindAddress"))->setText(native(target));
        dialogs.answerQuestion(true, Dialogs::Default::No);
        click(&window, QStringLiteral("Command4"));
        QVERIFY(window.restored());
        QCOMPARE(tableDump(home.db->path()), backedUp);
        const QStringList kept =
            QDir(home.path(backupfolder::kSafetyCopyFolder)).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
        QCOMPARE(kept.size(), 1);
        // mid(1) skips the confirmation question and keeps only the final message.
        QCOMPARE(prompts(dialogs).mid(1),
                 QStringList{
                     "i|软件提示|数据恢复成功，请重启软件！\n恢复前的数据已保存在：" +
                     native(home.path(backupfolder::kSafetyCopyFolder + QLatin1Char('/') + kept.first()))});
        QCOMPARE(dialogs.finish(), QString());
    }

    // 一键恢复数据 first asks, naming the backup's time and what it holds; Enter (否) keeps the data.
    void restoreAsksFirst() {
        Home home;
        QTemporaryDir out;
        const QString target = out.filePath(QStringLiteral("Cdata"));
        BackupJob job;
        job.dataFolder = home.path();
        job.folder = target;
        // A fixed time makes the date line of the question exact: 2026-12-01 09:30.
        job.time = QDateTime(QDate(2026, 12, 1), QTime(9, 30));
        QVERIFY(backup::make(*home.db, job).ok());
        addInvoice(*home.db, QStringLiteral("00000003"), QStringLiteral("新增的"));
        const auto before = folderHashes(home.path());
        BackupDialog window(*home.db, home.path(), QStringLiteral("1.0"));
        ScriptedDialogs dialogs;
        dialogs.answerQuestion(false, Dialogs::Default::No);
        field(&window, QStringLiteral("FindAddress"))->setText(native(target));
        click(&window, QStringLiteral("Command4"));
        const QStringList shown = prompts(dialogs);
        QCOMPARE(shown.size(), 1);
        const QStringList lines = shown.first().split(QLatin1Char('\n'));
        QCOMPARE(lines.size(), 5);
        QCOMPARE(lines[0], QStringLiteral("q|软件提示|一键恢复数据将用以下备份替换当前的全部数据（发票、单位、商品、用户和模板）："));
        QCOMPARE(lines[1], native(target));
        QCOMPARE(lines[2], QStringLiteral("备份时间：2026-12-01 09:30"));
        // The database size varies, so only its form is matched, e.g. "数据库 48.0 kB"; the counts of
        // two template folders and six files come from the fixture.
        QVERIFY2(QRegularExpression(QStringLiteral("^内容：数据库 [0-9.]+ [kM]B，2 个模板文件夹共 6 个模板文件$"))
                     .match(lines[3])
                     .hasMatch(),
                 qPrintable(lines[3]));
        QCOMPARE(lines[4], QStringLiteral("当前数据会先保存到数据文件夹的“恢复前数据”中。是否恢复？"));
        QVERIFY(!window.restored());
        // Answering 否 leaves the data folder byte for byte as it was.
        QCOMPARE(folderHashes(home.path()), before);
        QCOMPARE(dialogs.finish(), QString());
    }

    // A backup made on a server's workstation, restored on the local file, says so before anything changes.
    void restoreNamesTheOtherEngine() {
        Home home;
        const QString ini = home.path(datafolder::kSettingsFile);
        // At backup time the settings name a postgresql server; they are rewritten afterwards
        // without a database section, so the workstation restores into its own file and the
        // question gains one line, six instead of five.
        writeFile(ini, "[database]\nbackend=postgresql\nhost=10.0.0.9\nname=office\n");
        QTemporaryDir out;
        const QString target = out.filePath(QStringLiteral("Cdata"));
        BackupJob job;
        job.dataFolder = home.path();
        job.folder = target;
        job.time = QDateTime(QDate(2026, 12, 1), QTime(9, 30));
        QVERIFY(backup::make(*home.db, job).ok());
        writeFile(ini, "[autoBackup]\nkeep=7\n");
        BackupDialog window(*home.db, home.path(), QStringLiteral("1.0"));
        ScriptedDialogs dialogs;
        dialogs.answerQuestion(false, Dialogs::Default::No);
        field(&window, QStringLiteral("FindAddress"))->setText(native(target));
        click(&window, QStringLiteral("Command4"));
        const QStringList shown = prompts(dialogs);
        QCOMPARE(shown.size(), 1);
        const QStringList lines = shown.first().split(QLatin1Char('\n'));
        QCOMPARE(lines.size(), 6);
        QCOMPARE(lines[4], QStringLiteral("这个备份来自使用服务器数据库的工作站；恢复会把它的数据写入本工作站自己的数据库"
                                          "（DataBase.mdb），本工作站的数据库设置不变。"));
        QCOMPARE(lines[5], QStringLiteral("当前数据会先保存到数据文件夹的“恢复前数据”中。是否恢复？"));
        QCOMPARE(dialogs.finish(), QString());
    }

    void restoreRefusalSaysNothingChanged_data() {
        QTest::addColumn<QString>("content"); // what the folder's DataBase.mdb holds; empty: no such file
        QTest::addColumn<QString>("message");
        // No DataBase.mdb in the chosen folder: refused before any question, so no answer is
        // queued and nothing is skipped with mid.
        QTest::newRow("incomplete") << QString() << "i|软件提示|备份文件不完整，无法导入！";
        // A folder of the old shape is asked about, dated by its database file.
        QTest::newRow("foreign") << "not a database"
                                 << "i|软件提示|“%1”不是本软件的数据库。\n当前数据未作任何改动。";
    }
    void restoreRefusalSaysNothingChanged() {
        QFETCH(QString, content);
        QFETCH(QString, message);
        Home home;
        QTemporaryDir out;
        const QString database = out.filePath(datafolder::kDatabaseFile);
        if (!content.isEmpty())
            writeFile(database, content.toUtf8().repeated(1000));
        const auto before = folderHashes(home.path());
        BackupDialog window(*home.db, home.path(), QStringLiteral("1.0"));
        ScriptedDialogs dialogs;
        if (!content.isEmpty())
            dialogs.answerQuestion(true, Dialogs::Default::No);
        field(&window, QStringLiteral("FindAddress"))->setText(native(out.path()));
        click(&window, QStringLiteral("Command4"));
        QCOMPARE(
            prompts(dialogs).mid(content.isEmpty() ? 0 : 1),
            QStringList{message.contains(QLatin1String("%1")) ? message.arg(native(database)) : message});
        QVERIFY(!window.restored());
        QCOMPARE(folderHashes(home.path()), before);
        QCOMPARE(dialogs.finish(), QString());
    }
};

// QTEST_MAIN creates the full application object that the windows and widgets here need.
QTEST_MAIN(TestBackupDialog)
#include "test_backupdialog.moc"
