/*
 * The print menu and 快速打印 are tested by seeding the default templates and opening the main window
 * on an invoice built by openOn. The window's preview presenter is replaced by a lambda that
 * copies the report into m_previewed, so the tests read item texts, visibility and positions by
 * name instead of showing a preview. Actions are triggered by object name through trigger, and the
 * fixture's dialogs record each message and supply answers queued beforehand. Some tests edit the
 * database or files directly first, to set up stored values, print history or a linked template.
 */
#include "app/datafolder.h"
#include "app/printcommand.h"
#include "printdatavalues.h"
#include "printing/printactions.h"
#include "printing/printjobs.h"
#include "printing/printtexts.h"
#include "printing/storedinvoice.h"
#include "printing/templateeditorwindow.h"
#include "report/designdocument.h"
#include "report/reportdesigner.h"
#include "report/reportoutput.h"
#include "store/logstore.h"
#include "workbenchfixture.h"

#include "../support/pdftools.h"
#include "../support/windowtest.h"

#include <QAction>
#include <QFile>
#include <QPrinterInfo>
#include <QRadioButton>
#include <QSettings>
#include <QDir>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>

// The print menu and 快速打印 on the main window: what is shown around a job and what the job
// fills in, with the previews captured instead of shown.
class TestPrintMenu : public QObject {
    Q_OBJECT

    std::unique_ptr<WorkbenchFixture> f;
    // m_previewed stays empty until a preview is presented. It is reset in init and again where a
    // test triggers a second job, so QVERIFY(m_previewed) tells whether the job reached its
    // preview.
    std::optional<report::Report> m_previewed;

    // An absent item gives "<missing>" and not an empty string, so a missing item cannot pass
    // where empty text is expected, as with 商品名称4. m_previewed must be set before this is called.
    QString item(const char* name) const {
        const report::ReportItem* i = m_previewed->findItem(QString::fromUtf8(name));
        return i ? i->text : QStringLiteral("<missing>");
    }

    // Builds one buyer, one seller and the invoice, then lineCount lines named 商品1, 商品2 and so on,
    // each with 200.00 and 34.00.
    void openOn(const QString& number, int lineCount) {
        const qint64 buyer = f->addBuyer(QStringLiteral("购货甲"));
        const qint64 seller = f->addSeller(QStringLiteral("销货乙"));
        f->addInvoice(number, buyer, seller);
        for (int i = 1; i <= lineCount; ++i)
            f->addLine(number, QStringLiteral("商品%1").arg(i), QStringLiteral("200.00"),
                       QStringLiteral("34.00"));
        MainWindow& w = f->open();
        // The lambda copies the report and ignores the parent widget, so no preview window ever
        // appears.
        w.printActions().setPresentPreview([this](report::Report& r, QWidget*) { m_previewed = r; });
    }

    // A failed QVERIFY2 here returns only from trigger and names the action; the calling test is
    // already marked failed.
    void trigger(const char* action) {
        auto* a = f->window().findChild<QAction*>(QString::fromUtf8(action));
        QVERIFY2(a && a->isEnabled(), action);
        a->trigger();
    }

private slots:
    void init() {
        f = std::make_unique<WorkbenchFixture>();
        // Printing reads the template files, which the seeded data folder provides.
        QVERIFY(datafolder::seed(f->folder()).ok()); // the default templates
        m_previewed.reset();
    }
    void cleanup() {
        QVERIFY2(f->dialogs().finish().isEmpty(), qPrintable(f->dialogs().finish()));
        f.reset();
    }

    void previewFillsTheInvoiceAsShown() {
        openOn(QStringLiteral("00000007"), 3);
        f->type(QStringLiteral("X_备注1"), QStringLiteral("未保存的备注")); // printed as shown, saved or not
        trigger("PrintOne");
        // The first dialog of a job is the print notice.
        QCOMPARE(f->dialogs().shown().first().text, printing::kPrintNotice);
        QVERIFY(m_previewed);
        QCOMPARE(item("发票号"), QStringLiteral("00000007"));
        QCOMPARE(item("G_名称"), QStringLiteral("购货甲"));
        QCOMPARE(item("X_备注1"), QStringLiteral("未保存的备注"));
        QCOMPARE(item("商品名称3"), QStringLiteral("商品3"));
        QCOMPARE(item("数量1"), QStringLiteral("2"));
        // A fourth line does not exist, yet its item is present with empty text.
        QCOMPARE(item("商品名称4"), QString());
        QCOMPARE(item("税率1"), QStringLiteral("17%"));
        // 背景 is hidden on a normal print; the sample print in sampleLeavesQuantitiesAndPricesBlank
        // shows it.
        QVERIFY(!m_previewed->findItem(QStringLiteral("背景"))->visible);
    }

    // A template saved in the editor is what the next preview prints: 发票号 moved 5 mm to the right
    // in each invoice template, whichever the preview then picks.
    void aSavedTemplateEditShowsInTheNextPreview() {
        openOn(QStringLiteral("00000007"), 1);
        trigger("PrintOne");
        QVERIFY(m_previewed);
        const QRectF before = m_previewed->findItem(QStringLiteral("发票号"))->rectMm;
        // Each editor entry selects 发票号, moves it 5 mm along x and clicks Command1 to save, so
        // whichever template the next preview picks has been moved.
        for (const char* entry : {"PrintOneMod", "PrintListMod", "a108", "a108t"}) {
            QVERIFY(windowtest::withModal<printing::TemplateEditorWindow>(
                [&] { trigger(entry); },
                [](printing::TemplateEditorWindow* editor) {
                    editor->designer().document().setSelection({QStringLiteral("发票号")});
                    editor->designer().document().moveSelection({5.0, 0.0});
                    windowtest::click(editor, QStringLiteral("Command1"));
                }));
        }
        // The dialogs from the editor openings and the first capture are cleared, so the checks
        // below can only see the second job.
        f->dialogs().clearShown();
        m_previewed.reset();
        trigger("PrintOne");
        QVERIFY(m_previewed);
        QCOMPARE(m_previewed->findItem(QStringLiteral("发票号"))->rectMm, before.translated(5.0, 0.0));
    }

    // The designer's tutorial link shows only when hemlun.ini names a tutorial.
    void tutorialLinkOnlyWithAnAddress_data() {
        QTest::addColumn<QString>("address");
        QTest::addColumn<bool>("shown");
        QTest::newRow("no address") << QString() << false;
        QTest::newRow("blank") << QStringLiteral("  ") << false;
        QTest::newRow("an address") << QStringLiteral("https://www.example.cn/t") << true;
    }
    void tutorialLinkOnlyWithAnAddress() {
        QFETCH(QString, address);
        QFETCH(bool, shown);
        // The temporary QSettings is destroyed at the end of this statement, and its destructor
        // writes the value to hemlun.ini before the window opens.
        QSettings(QDir(f->folder()).filePath(QStringLiteral("hemlun.ini")), QSettings::IniFormat)
            .setValue(QStringLiteral("web/templateTutorial"), address);
        openOn(QStringLiteral("00000007"), 1);
        // visible starts as the opposite of shown, so the comparison fails if the editor never
        // opens.
        bool visible = !shown;
        QVERIFY(windowtest::withModal<printing::TemplateEditorWindow>(
            [&] { trigger("PrintOneMod"); },
            [&](printing::TemplateEditorWindow* editor) {
                // isVisibleTo(editor) checks the label relative to the editor, whether or not the
                // editor itself is on screen.
                visible = editor->findChild<QWidget*>(QStringLiteral("Label32"))->isVisibleTo(editor);
            }));
        QCOMPARE(visible, shown);
    }

    // A template file that is a link is not opened for editing, as a linked template folder is not:
    // saving would write wherever the link leads.
    void aLinkedTemplateFileIsNotEdited() {
        openOn(QStringLiteral("00000007"), 1);
        QTemporaryDir elsewhere;
        const QString file = QDir(f->folder()).filePath(QStringLiteral("默认模板/B_GuangZhou.grf"));
        const QString outside = elsewhere.filePath(QStringLiteral("B_GuangZhou.grf"));
        // The real file moves into a temporary folder and a link to it takes its place, so the
        // template still resolves through the link.
        QVERIFY(QFile::rename(file, outside));
        QVERIFY(QFile::link(outside, file));
        // withModal must report failure, because no editor opens for the linked file.
        QVERIFY(!windowtest::withModal<printing::TemplateEditorWindow>(
            [&] { trigger("qindan"); }, [](printing::TemplateEditorWindow*) {}));
        QCOMPARE(f->dialogs().lastText(),
                 QStringLiteral("模板文件“%1”是一个链接，不能使用。").arg(QDir::toNativeSeparators(file)));
    }

    void sampleLeavesQuantitiesAndPricesBlank() {
        openOn(QStringLiteral("00000007"), 2);
        // Checking PrintPic1 before ListPiao selects the sample print.
        f->find<QRadioButton>(QStringLiteral("PrintPic1"))->setChecked(true);
        trigger("ListPiao");
        QVERIFY(m_previewed);
        QCOMPARE(item("数量1"), QString());
        QCOMPARE(item("单价2"), QString());
        // The amount stays filled while quantity and unit price are blank; the stored 200.00 shows
        // as 200.
        QCOMPARE(item("金额2"), QStringLiteral("200"));
        QVERIFY(m_previewed->findItem(QStringLiteral("背景"))->visible);
    }

    // Ten lines is more than eight, so the job asks before printing. 否 stops it with no preview,
    // and 是 goes on to a preview whose eighth line is filled.
    void moreThanEightLinesAsksFirst() {
        openOn(QStringLiteral("00000009"), 10);
        f->dialogs().answerQuestion(false);
        trigger("PrintOne");
        QVERIFY(!m_previewed);
        QVERIFY(f->dialogs().lastText().contains(QStringLiteral("打印清单预览")));
        f->dialogs().answerQuestion(true);
        trigger("PrintOne");
        QVERIFY(m_previewed);
        QCOMPARE(item("商品名称8"), QStringLiteral("商品8"));
    }

    void unreadableTemplateStopsTheJob() {
        openOn(QStringLiteral("00000001"), 1);
        // A folder that does not exist makes the template unreadable, and the message must name
        // 84.grf.
        f->window().form().setTemplateFolder(QStringLiteral("不存在的模板"));
        trigger("PrintOne");
        QVERIFY(!m_previewed);
        QVERIFY(f->dialogs().lastText().contains(QStringLiteral("84.grf")));
    }

    void listPreviewHasTheStoredLines() {
        openOn(QStringLiteral("00000005"), 4);
        trigger("PrintList");
        QVERIFY(m_previewed);
        // The list preview has one detail row per stored line, four here.
        QCOMPARE(m_previewed->detailRows().size(), 4);
        QCOMPARE(item("发票号码"), QStringLiteral("00000005"));
        // The heading puts the seller's name before the title.
        QCOMPARE(item("表头"), QStringLiteral("销货乙        普通发票销货清单"));
    }

    // The window and `hemlun print` print a stored invoice alike, also where its stored values are
    // not as the window would write them.
    void windowAndCommandLinePrintTheSame_data() {
        QTest::addColumn<QString>("date");
        QTest::addColumn<QString>("total");
        QTest::addColumn<QString>("buyerKeyPrefix");
        QTest::addColumn<QString>("goodsName");
        QTest::newRow("as the window writes") << QStringLiteral("2026-03-15") << QStringLiteral("234")
                                              << QStringLiteral("") << QStringLiteral("商品甲");
        QTest::newRow("date as an older file keeps it") << QStringLiteral("2026/3/5") << QStringLiteral("234")
                                                        << QStringLiteral("") << QStringLiteral("商品甲");
        QTest::newRow("total not a number") << QStringLiteral("2026-03-15") << QStringLiteral("二百")
                                            << QStringLiteral("") << QStringLiteral("商品甲");
        QTest::newRow("buyer key with a leading zero")
            << QStringLiteral("2026-03-15") << QStringLiteral("234") << QStringLiteral("0")
            << QStringLiteral("商品甲");
        QTest::newRow("blanks around line texts") << QStringLiteral("2026-03-15") << QStringLiteral("234")
                                                  << QStringLiteral("") << QStringLiteral(" 商品甲  ");
    }
    void windowAndCommandLinePrintTheSame() {
        QFETCH(QString, date);
        QFETCH(QString, total);
        QFETCH(QString, buyerKeyPrefix);
        QFETCH(QString, goodsName);
        const QString number = QStringLiteral("00000011");
        const qint64 buyer = f->addBuyer(QStringLiteral("购货甲"));
        f->addInvoice(number, buyer, f->addSeller(QStringLiteral("销货乙")));
        InvoiceLine l;
        l.invoiceNumber = number;
        l.goodsName = goodsName;
        l.quantity = QStringLiteral("2");
        l.amount = QStringLiteral("200.00");
        l.taxRate = QStringLiteral("0.17");
        QVERIFY(InvoiceStore(f->db()).addLine(l).ok());
        // Values as an older file or another program may have left them, which the program itself
        // would not write.
        QSqlQuery q(f->db().connection());
        QVERIFY(q.prepare(
            QStringLiteral("UPDATE 主信息 SET 开票日期 = ?, 总金额 = ?, 购货ID = ? WHERE 发票号 = ?")));
        for (const QString& value : QStringList{date, total, buyerKeyPrefix + QString::number(buyer), number})
            q.addBindValue(value);
        QVERIFY2(q.exec(), qPrintable(q.lastError().text()));

        MainWindow& w = f->open();
        auto stored = printing::storedInvoice(f->db(), number);
        QVERIFY(stored.ok() && stored->has_value());
        // The form's print data and the data read straight from the store must hold the same
        // values.
        QCOMPARE(valuesOf(w.form().printData()), valuesOf(**stored));

        // The skip comes after the data comparison, so that part still runs on machines without
        // pdftotext.
        if (!pdftools::has(QStringLiteral("pdftotext")))
            QSKIP("pdftotext is not installed");
        // The presenter is installed here because this test does not use openOn.
        w.printActions().setPresentPreview([this](report::Report& r, QWidget*) { m_previewed = r; });
        trigger("PrintOne");
        QVERIFY(m_previewed);
        const QString fromWindow = QDir(f->folder()).filePath(QStringLiteral("window.pdf"));
        // The captured report is written with the same PDF output rules the folder provides, so
        // both PDFs come from the same rules.
        QVERIFY(report::writePdf(*m_previewed, fromWindow, printing::pdfOutputRules(f->folder())).ok());
        const QString fromCommand = QDir(f->folder()).filePath(QStringLiteral("command.pdf"));
        // The command gets the same number and writes its own PDF, and it must exit with 0.
        QCOMPARE(printcommand::run({QStringLiteral("print"), QStringLiteral("invoice"), number,
                                    QStringLiteral("--pdf"), fromCommand},
                                   f->folder()),
                 0);
        const QString text = pdftools::pageText(fromCommand, 1);
        // The command's page must contain the seller's name, so two empty pages cannot pass as
        // equal.
        QVERIFY(text.contains(QStringLiteral("销货乙")));
        QCOMPARE(pdftools::pageText(fromWindow, 1), text);
    }

    // An invoice already printed is printed again only when the operator says so, told when, by
    // whom and on which printer it was printed last; 否 is the default.
    void aPrintedInvoiceIsAskedAboutFirst_data() {
        QTest::addColumn<QString>("content");
        QTest::addColumn<QString>("fill");
        QTest::newRow("on a printer") << QStringLiteral("打印机：HP-1") << QStringLiteral("张三在打印机HP-1上");
        QTest::newRow("printer unknown") << QString() << QStringLiteral("张三");
    }
    void aPrintedInvoiceIsAskedAboutFirst() {
        QFETCH(QString, content);
        QFETCH(QString, fill);
        openOn(QStringLiteral("00000007"), 1);
        QSqlQuery q(f->db().connection());
        // Three log rows are written. The question must cite the most recent print of 00000007, by
        // 张三. The earlier row for the same number and the later row for 00000008 must be ignored.
        QVERIFY(q.exec(QStringLiteral("INSERT INTO 操作日志(时间, 账户, 工作站, 操作, 对象, 内容) VALUES "
                                      "('2026-03-01 08:00:00', '李四', 'pc', '打印', '00000007', ''), "
                                      "('2026-03-02 09:30:00', '张三', 'pc', '打印', '00000007', '%1'), "
                                      "('2026-03-03 10:00:00', '王五', 'pc', '打印', '00000008', '')")
                           .arg(content)));
        const QString question = QStringLiteral("该发票已于2026-03-02 09:30:00由%1打印过，是否再次打印？").arg(fill);
        f->dialogs().answerQuestion(false, Dialogs::Default::No);
        trigger("PrintOne");
        // With 否, the question is the only dialog and the print notice never appears.
        QCOMPARE(f->dialogs().shown().size(), 1);
        QCOMPARE(f->dialogs().shown().first().text, question);
        QVERIFY(!m_previewed);
        f->dialogs().answerQuestion(true, Dialogs::Default::No);
        trigger("PrintOne");
        QVERIFY(m_previewed);
    }

    void fastPrintWithoutPrinterOffersPdf() {
        openOn(QStringLiteral("00000003"), 1);
        // The PDF offer is only reachable without a default printer.
        if (!QPrinterInfo::defaultPrinter().isNull())
            QSKIP("this machine has a printer");
        // A name typed without the extension gets it.
        const QString pdf = f->folder() + QStringLiteral("/快速打印");
        f->dialogs().answerQuestion(true);
        f->dialogs().answerSaveFile(pdf);
        f->click(QStringLiteral("FastPrint"));
        // The file exists with .pdf appended to the name given without an extension.
        QVERIFY(QFile::exists(pdf + QStringLiteral(".pdf")));
    }
};

// QTEST_MAIN creates the GUI application the main window needs.
QTEST_MAIN(TestPrintMenu)
#include "test_printmenu.moc"
