/*
 * Drives PrintOptionsDialog against a fresh data folder for every slot. init seeds that folder
 * under a temporary home, writes placeholder template files into the default template folder and
 * opens the seeded database; cleanup drops the database. Each slot builds the dialog over that
 * database and clicks its buttons by object name through press. ScriptedDialogs answers the
 * message boxes and input prompts and records the texts shown. Results are read back through
 * PrintSettingsStore: the comma-separated option string, the chosen folder and the folder rows.
 * The check boxes are found by the object names a0 to a11, one per option position.
 */
#include "app/datafolder.h"
#include "printing/printoptionsdialog.h"
#include "printing/templatechoice.h"
#include "printing/templatefolders.h"
#include "store/database.h"
#include "store/printsettingsstore.h"
#include "store/schema.h"
#include "ui/scripteddialogs.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

class TestPrintOptions : public QObject {
    Q_OBJECT

    std::unique_ptr<QTemporaryDir> m_home;
    // Reset in cleanup, so the database is closed before the next init replaces m_home and its
    // folder is removed.
    std::shared_ptr<Database> m_db;

    QString home() const { return m_home->path(); }
    // Reads the option string as the dialog last saved it, straight from the database.
    QString stored() const { return PrintSettingsStore(*m_db).optionString().value(); }
    // Finds the check box for option position n by the object name "a" followed by n.
    static QCheckBox* box(QWidget& w, int n) { return w.findChild<QCheckBox*>(QStringLiteral("a%1").arg(n)); }
    // Clicks the named button only when it exists and is enabled.
    static void press(QWidget& w, const char* name) {
        auto* b = w.findChild<QPushButton*>(QString::fromUtf8(name));
        QVERIFY2(b && b->isEnabled(), name);
        b->click();
    }

private slots:
    // init runs before every slot, so each slot starts with its own seeded folder, its own
    // templates and its own database.
    void init() {
        m_home = std::make_unique<QTemporaryDir>();
        // The desktop trash is kept inside the test's folder, never in the user's own.
        qputenv("XDG_DATA_HOME", QFile::encodeName(home() + QStringLiteral("/userdata")));
        // The seed must succeed before the database file it provides is opened below.
        QVERIFY(datafolder::seed(home()).ok());
        // Template files of the default folder, so that new folders have something to copy.
        QDir(home()).mkpath(schema::kDefaultTemplateFolder);
        // Every template file is written with "{}". Only the files' presence matters here, so that
        // a new folder has a full set to copy.
        for (const QString& f : printing::templateFiles()) {
            QFile file(QDir(home()).filePath(schema::kDefaultTemplateFolder + QLatin1Char('/') + f));
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write("{}");
        }
        m_db = Database::open(
                   ConnectionDescription::sqliteFile(QDir(home()).filePath(datafolder::kDatabaseFile)))
                   .value();
    }
    void cleanup() { m_db.reset(); }

    // The seeded string leaves positions 9 and 11 off and all others on. Checking 9 and saving
    // gives eleven ones followed by a 0, one confirmation message, and an accepted dialog.
    void loadsAndSavesTwelvePositions() {
        ScriptedDialogs dialogs;
        PrintOptionsDialog w(*m_db, home());
        for (int i = 0; i < 12; ++i)
            QCOMPARE(box(w, i)->isChecked(), i != 9 && i != 11);
        box(w, 9)->setChecked(true);
        press(w, "Command1");
        QCOMPARE(stored(), QStringLiteral("1,1,1,1,1,1,1,1,1,1,1,0"));
        QCOMPARE(dialogs.texts(), QStringList{QStringLiteral("打印选项设置完成！")});
        QCOMPARE(w.result(), int(QDialog::Accepted));
        QVERIFY(dialogs.finish().isEmpty());
    }

    // Box 4 turns the check code on or off, box 10 picks one line and box 11 picks two lines. When
    // the rules refuse, the stored string stays at the seeded "…,1,0,1,0". When the check code is
    // off, both layout positions are written as 0 along with position 4.
    void checkCodeRules_data() {
        QTest::addColumn<bool>("checkCode");
        QTest::addColumn<bool>("oneLine");
        QTest::addColumn<bool>("twoLines");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("written");
        QTest::newRow("no layout") << true << false << false
                                   << "选择了打印校验码必须选择打印一行还是打印二行校验码！"
                                   << "1,1,1,1,1,1,1,1,1,0,1,0";
        QTest::newRow("both layouts") << true << true << true << "校验码打印行数只能选择一项！"
                                      << "1,1,1,1,1,1,1,1,1,0,1,0";
        QTest::newRow("no check code clears layouts") << false << true << true << "打印选项设置完成！"
                                                      << "1,1,1,1,0,1,1,1,1,0,0,0";
        QTest::newRow("two lines") << true << false << true << "打印选项设置完成！"
                                   << "1,1,1,1,1,1,1,1,1,0,0,1";
    }
    // Sets only the three check-code boxes, saves, then compares the last message and the stored
    // string with the row's values.
    void checkCodeRules() {
        QFETCH(bool, checkCode);
        QFETCH(bool, oneLine);
        QFETCH(bool, twoLines);
        QFETCH(QString, message);
        QFETCH(QString, written);
        ScriptedDialogs dialogs;
        PrintOptionsDialog w(*m_db, home());
        box(w, 4)->setChecked(checkCode);
        box(w, 10)->setChecked(oneLine);
        box(w, 11)->setChecked(twoLines);
        press(w, "Command1");
        QCOMPARE(dialogs.lastText(), message);
        QCOMPARE(stored(), written);
    }

    // Fourteen positions are stored, but the dialog has twelve boxes. Saving must write all
    // fourteen back, with positions 12 and 13 unchanged.
    void positionsBeyondTheBoxesAreKept() {
        QVERIFY(
            PrintSettingsStore(*m_db).setOptionString(QStringLiteral("1,1,1,1,0,1,1,1,1,0,0,0,1,0")).ok());
        ScriptedDialogs dialogs;
        PrintOptionsDialog w(*m_db, home());
        press(w, "Command1");
        QCOMPARE(stored(), QStringLiteral("1,1,1,1,0,1,1,1,1,0,0,0,1,0"));
    }

    // A single sequence runs in order. A name containing ".." is refused. A valid name adds a
    // folder with copies of every template file. That folder is then chosen and saved. Deleting
    // the default folder is refused. A No answer keeps the chosen folder, and a Yes answer deletes
    // it.
    void addChooseAndDeleteFolders() {
        ScriptedDialogs dialogs;
        PrintOptionsDialog w(*m_db, home());
        auto* list = w.findChild<QComboBox*>(QStringLiteral("模板路径"));

        // answerInput queues the text that the next input prompt returns.
        dialogs.answerInput(QStringLiteral("../外面"));
        press(w, "AddTempUrl");
        QVERIFY(dialogs.lastText().contains(QStringLiteral("不能包含")));
        // The refused name adds no row, so only the default folder remains.
        QCOMPARE(list->count(), 1);

        dialogs.answerInput(QStringLiteral("我的模板"));
        press(w, "AddTempUrl");
        QCOMPARE(dialogs.lastText(), QStringLiteral("模板文件夹路径新增成功！"));
        QCOMPARE(list->count(), 2);
        // Adding a folder copies each file from the default template folder into the new one.
        for (const QString& f : printing::templateFiles())
            QVERIFY(QFile::exists(home() + QStringLiteral("/我的模板/") + f));

        list->setCurrentText(QStringLiteral("我的模板"));
        press(w, "SaveTempUrl");
        QCOMPARE(dialogs.lastText(), QStringLiteral("模板文件夹路径选择保存成功！"));
        QCOMPARE(PrintSettingsStore(*m_db).selectedFolder().value(), QStringLiteral("我的模板"));

        list->setCurrentText(QStringLiteral("默认模板"));
        press(w, "DelTempUrl");
        QCOMPARE(dialogs.lastText(), QStringLiteral("默认模板路径禁止删除！"));

        // The question comes first; No keeps the folder and its row.
        list->setCurrentText(QStringLiteral("我的模板"));
        dialogs.answerQuestion(false, Dialogs::Default::No); // Enter keeps the folder
        press(w, "DelTempUrl");
        QCOMPARE(list->count(), 2);
        QVERIFY(QFile::exists(home() + QStringLiteral("/我的模板/84.grf")));

        // Yes this time, so the folder is removed and its row goes with it.
        dialogs.answerQuestion(true);
        press(w, "DelTempUrl");
        // Deleting the chosen folder makes the default folder the chosen one.
        QCOMPARE(PrintSettingsStore(*m_db).selectedFolder().value(), QStringLiteral("默认模板"));
        QCOMPARE(list->count(), 1);
        QCOMPARE(w.selectedFolder(), QStringLiteral("默认模板"));
        // Into the trash of the user's data folder, which is made when missing.
        QCOMPARE(dialogs.lastText(), QStringLiteral("模板文件夹删除成功！"));
        QVERIFY(!QFile::exists(home() + QStringLiteral("/我的模板")));
        // The deleted folder ends up, with its files, under Trash/files in the data home that init
        // set.
        QVERIFY(QFile::exists(home() + QStringLiteral("/userdata/Trash/files/我的模板/84.grf")));
        QVERIFY(dialogs.finish().isEmpty());
    }

    // A name that already exists as a link in the data folder would write the templates wherever
    // the link leads: refused, nothing written through it and no row added.
    void nameThatIsALinkIsRefused() {
        QTemporaryDir elsewhere;
        // The link is made before the dialog opens, so the dialog sees the name already taken by a
        // link.
        QVERIFY(QFile::link(elsewhere.path(), home() + QStringLiteral("/链接")));
        ScriptedDialogs dialogs;
        PrintOptionsDialog w(*m_db, home());
        dialogs.answerInput(QStringLiteral("链接"));
        press(w, "AddTempUrl");
        QVERIFY2(dialogs.lastText().contains(QStringLiteral("是一个链接")), qPrintable(dialogs.lastText()));
        // elsewhere stays empty, which shows that no template was copied through the link, and the
        // folder rows still number one.
        QVERIFY(QDir(elsewhere.path()).isEmpty());
        QCOMPARE(PrintSettingsStore(*m_db).folders().value().size(), 1);
        QVERIFY(dialogs.finish().isEmpty());
    }

    // Answering the input prompt with nullopt stands for a cancelled prompt. No row is added, and
    // no message is shown.
    void cancelledInputDoesNothing() {
        ScriptedDialogs dialogs;
        PrintOptionsDialog w(*m_db, home());
        dialogs.answerInput(std::nullopt);
        press(w, "AddTempUrl");
        QCOMPARE(PrintSettingsStore(*m_db).folders().value().size(), 1);
        QVERIFY(dialogs.finish().isEmpty());
    }
};

QTEST_MAIN(TestPrintOptions)
#include "test_printoptions.moc"
