// The template editor window: the file it opens, saving through Command1 and its failures, the
// question on closing with unsaved edits, the refused open request and the tutorial link.
#include "printing/templateeditorwindow.h"
#include "printing/templatesamples.h"
#include "report/designdocument.h"
#include "report/designview.h"
#include "report/reportdesigner.h"
#include "report/templatefile.h"
#include "resources/seedresources.h"
#include "ui/hoverlinklabel.h"
#include "ui/scripteddialogs.h"

#include "../support/filebytes.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <cmath>
#include <optional>

using printing::TemplateEditorWindow;
using Choice = Dialogs::SaveChoice;
Q_DECLARE_METATYPE(Dialogs::SaveChoice)

namespace {
// The message expected after each successful save.
const QString kSaved = QStringLiteral("模板已经保存成功，关闭后请打开打印预览查看！");

// Returns a null QRectF when the template has no such item, so the isValid check in init catches a
// missing 发票号.
QRectF rectOf(const report::ReportTemplate& tpl, const QString& name) {
    const int i = tpl.indexOf(name);
    return i < 0 ? QRectF() : tpl.items.at(i).rectMm;
}

// Aborts the whole run with qFatal when the file cannot be read, because every caller needs a
// template value to compare.
report::ReportTemplate readBack(const QString& path) {
    Result<report::ReportTemplate> tpl = report::readTemplateFile(path);
    if (!tpl)
        qFatal("read back: %s", qPrintable(tpl.error()));
    return *tpl;
}

// Selects only 发票号 and moves it by byMm millimetres through the design document, which leaves the
// designer modified.
void nudge(TemplateEditorWindow& editor, QPointF byMm) {
    report::DesignDocument& doc = editor.designer().document();
    doc.setSelection({QStringLiteral("发票号")});
    doc.moveSelection(byMm);
}
} // namespace

// Each slot works on a fresh copy of the seed 84t.grf in its own temporary folder, with a new
// ScriptedDialogs. cleanup fails the slot unless finish() returns an empty string.
class TestTemplateEditor : public QObject {
    Q_OBJECT

    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<ScriptedDialogs> m_dialogs;
    QString m_path;
    // The 发票号 rectangle as read from the fresh copy. Every moved position is compared with it
    // translated.
    QRectF m_original;

private slots:
    void init() {
        m_dir = std::make_unique<QTemporaryDir>();
        m_dialogs = std::make_unique<ScriptedDialogs>();
        m_path = m_dir->filePath(QStringLiteral("84t.grf"));
        QVERIFY(QFile::copy(seedTemplateFolder() + QStringLiteral("/84t.grf"), m_path));
        // Owner read and write lets the editor overwrite the copy, whatever permissions came with
        // the seed file.
        QFile::setPermissions(m_path, QFile::ReadOwner | QFile::WriteOwner);
        m_original = rectOf(readBack(m_path), QStringLiteral("发票号"));
        QVERIFY(m_original.isValid());
    }
    void cleanup() {
        QCOMPARE(m_dialogs->finish(), QString());
        m_dialogs.reset();
        m_dir.reset();
    }

    void opensTheFileInItsDesigner() {
        TemplateEditorWindow editor(m_path);
        // section takes the text before the first space, so anything after the first word of the
        // title is not checked.
        QCOMPARE(editor.windowTitle().section(QLatin1Char(' '), 0, 0), QStringLiteral("打印发票位置修改"));
        QCOMPARE(editor.designer().objectName(), QStringLiteral("GRDesigner1"));
        QCOMPARE(editor.designer().document().reportTemplate(), readBack(m_path));
        QVERIFY(!editor.designer().isModified());
        QVERIFY(m_dialogs->shown().isEmpty());
        // The editor opens unmodified, shows no message, and gives focus to the design view.
        QCOMPARE(editor.focusWidget(), static_cast<QWidget*>(editor.designer().view()));
    }

    // Every save writes the whole design as it then is; the message follows only a written file.
    void savingTwiceWritesTheLatestDesign() {
        TemplateEditorWindow editor(m_path);
        nudge(editor, {1.5, -0.5});
        QVERIFY(editor.isWindowModified()); // the title shows the unsaved change
        QTest::mouseClick(editor.findChild<QPushButton*>(QStringLiteral("Command1")), Qt::LeftButton);
        // The first save writes the move of (1.5, -0.5). The second nudge adds 0.1, so the file
        // must then hold (1.6, -0.5), the whole current design rather than the last step.
        QCOMPARE(rectOf(readBack(m_path), QStringLiteral("发票号")), m_original.translated(1.5, -0.5));
        QVERIFY(!editor.designer().isModified());
        QVERIFY(!editor.isWindowModified());

        nudge(editor, {0.1, 0.0});
        QVERIFY(editor.save());
        QCOMPARE(rectOf(readBack(m_path), QStringLiteral("发票号")), m_original.translated(1.6, -0.5));
        // Two saves give two messages, both titled 软件提示.
        QCOMPARE(m_dialogs->texts(), QStringList({kSaved, kSaved}));
        QCOMPARE(m_dialogs->shown().last().title, QStringLiteral("软件提示"));
    }

    // A file that cannot be written is told with its reason, and the edits stay to be saved again.
    void aFailedSaveKeepsTheEdits() {
        TemplateEditorWindow editor(m_path);
        nudge(editor, {1.0, 0.0});
        // The file's place taken by a folder: nothing can be written there, whoever runs the test.
        QVERIFY(QFile::remove(m_path));
        QVERIFY(QDir().mkdir(m_path));
        // save returns false and shows one warning. The warning names the native path and ends
        // with the kept-edits sentence, while the design still holds the moved rectangle.
        QVERIFY(!editor.save());
        QCOMPARE(m_dialogs->shown().size(), 1);
        QCOMPARE(m_dialogs->shown().first().icon, Dialogs::Icon::Warning);
        QVERIFY(m_dialogs->lastText().contains(QDir::toNativeSeparators(m_path)));
        QVERIFY(m_dialogs->lastText().endsWith(QStringLiteral("修改仍保留在窗口中。")));
        QVERIFY(editor.designer().isModified());
        QCOMPARE(rectOf(editor.designer().document().reportTemplate(), QStringLiteral("发票号")),
                 m_original.translated(1.0, 0.0));
    }

    // Each save choice, paired with whether the file should change on closing.
    void closingWithUnsavedEditsAsks_data() {
        QTest::addColumn<Choice>("choice");
        QTest::addColumn<bool>("written");
        QTest::newRow("保存") << Choice::Save << true;
        QTest::newRow("不保存") << Choice::Discard << false;
        QTest::newRow("取消") << Choice::Cancel << false;
    }
    void closingWithUnsavedEditsAsks() {
        QFETCH(Choice, choice);
        QFETCH(bool, written);
        // The raw bytes are kept, so Discard and Cancel can be shown to leave the file unchanged
        // byte for byte.
        const QByteArray before = filebytes::read(m_path);
        TemplateEditorWindow editor(m_path);
        // The window is shown so that close goes through its close handling, and isVisible then
        // reports the outcome.
        editor.show();
        nudge(editor, {2.0, 1.0});
        // The answer is queued before close, because the question is asked during close.
        m_dialogs->answerSaveQuestion(choice);
        editor.close();

        QCOMPARE(m_dialogs->shown().first().kind, ScriptedDialogs::Kind::SaveQuestion);
        QCOMPARE(m_dialogs->shown().first().text, QStringLiteral("模板已修改，是否保存？"));
        // Only Cancel leaves the window open, with its edits still unsaved.
        const bool stillOpen = choice == Choice::Cancel;
        QCOMPARE(editor.isVisible(), stillOpen);
        if (stillOpen)
            QVERIFY(editor.designer().isModified());
        if (written)
            QCOMPARE(rectOf(readBack(m_path), QStringLiteral("发票号")), m_original.translated(2.0, 1.0));
        else
            QCOMPARE(filebytes::read(m_path), before);
    }

    // Moving and then undoing returns the design to the file's state. Escape then closes at once
    // without a question, so what counts is the undo state, not whether an edit ever happened.
    void escapeWithoutEditsClosesAtOnce() {
        TemplateEditorWindow editor(m_path);
        editor.show();
        nudge(editor, {1.0, 0.0});
        editor.designer().document().undoStack()->undo(); // back to the file's design
        QTest::keyClick(&editor, Qt::Key_Escape);
        QVERIFY(!editor.isVisible());
        QVERIFY(m_dialogs->shown().isEmpty());
    }

    // The designer's 打开 never leads to another file: the message instead, and no chooser.
    void theOpenRequestIsRefused() {
        TemplateEditorWindow editor(m_path);
        editor.show();
        // The designer's open action is found by its object name, designOpen.
        auto* open = editor.findChild<QAction*>(QStringLiteral("designOpen"));
        QVERIFY(open);
        open->trigger();
        QCOMPARE(m_dialogs->texts(), QStringList{QStringLiteral("打开按钮已禁用，可直接修改此文件！")});
        QCOMPARE(m_dialogs->shown().first().title, QStringLiteral("软件提示"));
        // After the refusal, the design still equals the file.
        QCOMPARE(editor.designer().document().reportTemplate(), readBack(m_path));
    }

    // The file is overwritten with text that is not a template. The editor still opens, with an
    // empty design and one message naming the path.
    void anUnreadableFileOpensAnEmptyDesignerAndSaysWhy() {
        QFile broken(m_path);
        QVERIFY(broken.open(QIODevice::WriteOnly | QIODevice::Truncate));
        broken.write("{ not a template");
        broken.close();
        TemplateEditorWindow editor(m_path);
        QCOMPARE(m_dialogs->shown().size(), 1);
        QVERIFY(m_dialogs->lastText().contains(QDir::toNativeSeparators(m_path)));
        QVERIFY(editor.designer().document().reportTemplate().items.isEmpty());
    }

    // 样例数据 shows what a long invoice puts into each kind of template, as its print job fills it.
    void sampleValuesAreWhatTheJobPrints_data() {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QString>("item");
        QTest::addColumn<QString>("shown");
        QTest::newRow("84 buyer") << "84.grf"
                                  << "G_名称"
                                  << "广州市天河区示例国际贸易发展有限责任公司";
        QTest::newRow("84 check code on one line") << "84.grf"
                                                   << "校验码4"
                                                   << "67890";
        // Cipher rows are checked only by length: 21 characters for 84.grf and 27 for 108t.grf.
        QTest::newRow("84 cipher") << "84.grf"
                                   << "密码区1"
                                   << "width 21";
        QTest::newRow("108t check code on two lines") << "108t.grf"
                                                      << "校验码4"
                                                      << "6789";
        QTest::newRow("108t cipher") << "108t.grf"
                                     << "密码区1"
                                     << "width 27";
        QTest::newRow("84t eighth line") << "84t.grf"
                                         << "商品名称8"
                                         << "*办公用品*高级复印纸A4型8号";
        QTest::newRow("list title")
            << "B_GuangZhou.grf"
            << "表头"
            << "深圳市南山区示例信息科技股份有限公司第一分公司        普通发票销货清单";
        QTest::newRow("list row") << "B_GuangZhou.grf"
                                  << "序号"
                                  << "1";
        QTest::newRow("list amount") << "B_GuangZhou.grf"
                                     << "税率"
                                     << "13%";
    }
    void sampleValuesAreWhatTheJobPrints() {
        QFETCH(QString, file);
        QFETCH(QString, item);
        QFETCH(QString, shown);
        const QHash<QString, QString> values =
            printing::templateSampleValues(file, readBack(seedTemplateFolder() + QLatin1Char('/') + file));
        // The six characters "width " are stripped by mid(6), leaving the expected length, such as
        // 21.
        if (shown.startsWith(QLatin1String("width "))) // a cipher line: full, of the version's width
            QCOMPARE(values.value(item).size(), shown.mid(6).toInt());
        else
            QCOMPARE(values.value(item), shown);
    }

    // 试打印 fills the design as it is in the window, unsaved edits included, and leaves the window
    // and the file as they were.
    void testPrintShowsTheDesignAsItIsNow_data() {
        QTest::addColumn<QString>("action");
        QTest::addColumn<QString>("number");
        // The sample action fills 发票号 with the sample number; the invoice action fills it with the
        // number held in onScreen.
        QTest::newRow("样例数据") << "designTestPrintSample"
                                  << "12345678";
        QTest::newRow("the invoice on screen") << "designTestPrintInvoice"
                                               << "00001234";
    }
    void testPrintShowsTheDesignAsItIsNow() {
        QFETCH(QString, action);
        QFETCH(QString, number);
        TemplateEditorWindow editor(m_path);
        nudge(editor, QPointF(3, 0));
        std::optional<report::Report> shown;
        printing::InvoicePrintData onScreen;
        onScreen.invoiceNumber = QStringLiteral("00001234");
        // The first hook supplies the on-screen invoice, and the second receives the filled report
        // instead of showing it. Both capture by reference, so clearing the number later changes
        // what the next trigger sees.
        editor.setTestPrintHooks({[&] { return onScreen; }, [&](report::Report& r, QWidget*) { shown = r; }});
        editor.findChild<QAction*>(action)->trigger();
        QVERIFY(shown);
        const report::ReportItem* printed = shown->findItem(QStringLiteral("发票号"));
        // The printed 发票号 sits 3 mm to the right, the unsaved position, while the file on disk
        // keeps the original.
        QCOMPARE(printed->rectMm, m_original.translated(3, 0));
        QCOMPARE(printed->text, number);
        QVERIFY(editor.designer().isModified());
        QCOMPARE(rectOf(readBack(m_path), QStringLiteral("发票号")), m_original);

        // No invoice on screen: said, and nothing is shown.
        shown.reset();
        // An empty invoice number counts as no invoice on screen, so the filled report never
        // reaches the hook.
        onScreen.invoiceNumber.clear();
        editor.findChild<QAction*>(QStringLiteral("designTestPrintInvoice"))->trigger();
        QVERIFY(!shown);
        QCOMPARE(m_dialogs->lastText(), QStringLiteral("主窗口没有显示发票，请用样例数据试打印。"));
    }

    // The sample invoice is one a clerk could issue: its lines add up to its totals, and the code
    // item shows a code.
    void sampleDataAddsUp() {
        // Adds up 金额1 to 金额8 and 税额1 to 税额8 in whole cents, then compares the sums with the three
        // totals.
        const QHash<QString, QString> values = printing::templateSampleValues(
            QStringLiteral("84.grf"), readBack(seedTemplateFolder() + "/84.grf"));
        // Strips "$ ", scales to cents and rounds. 12.34 * 100 is 1233.999… as a double, so
        // rounding rather than truncating gives 1234.
        auto cents = [](const QString& text) {
            return qint64(std::llround(QString(text).remove(QStringLiteral("$ ")).toDouble() * 100));
        };
        qint64 net = 0;
        qint64 tax = 0;
        for (int n = 1; n <= 8; ++n) {
            net += cents(values.value(QStringLiteral("金额%1").arg(n)));
            tax += cents(values.value(QStringLiteral("税额%1").arg(n)));
        }
        QVERIFY(net > 0 && tax > 0);
        QCOMPARE(cents(values.value(QStringLiteral("不含税总额"))), net);
        QCOMPARE(cents(values.value(QStringLiteral("总税额"))), tax);
        QCOMPARE(cents(values.value(QStringLiteral("总金额"))), net + tax);
    }

    void sampleDataShowsACode() {
        TemplateEditorWindow editor(m_path);
        editor.resize(1280, 800);
        editor.show();
        report::DesignView* view = editor.designer().view();
        const report::ReportTemplate& tpl = editor.designer().document().reportTemplate();
        const QRectF code = rectOf(tpl, QStringLiteral("二维码"));
        QVERIFY(code.isValid());
        // Converts the 二维码 rectangle from millimetres to pixels, skipping its outermost pixel on
        // each side, and counts pixels whose gray level is below 100 as inked.
        const double ppm = view->pixelsPerMm();
        auto inked = [&](const QImage& page) {
            int count = 0;
            for (int y = int(code.top() * ppm) + 1; y < int(code.bottom() * ppm); ++y)
                for (int x = int(code.left() * ppm) + 1; x < int(code.right() * ppm); ++x)
                    count += qGray(page.pixel(x, y)) < 100;
            return count;
        };
        // The page is rendered first after designBackground, then after designSample. The sample
        // rendering must ink more than 50 extra pixels inside the code's rectangle.
        editor.designer().findChild<QAction*>(QStringLiteral("designBackground"))->trigger();
        const int plain = inked(view->renderPage());
        editor.designer().findChild<QAction*>(QStringLiteral("designSample"))->trigger();
        QVERIFY2(inked(view->renderPage()) > plain + 50, qPrintable(QString::number(plain)));
    }

    // The program's skin paints fields white; one that does not apply to the selection must still
    // read as disabled.
    void disabledFieldsLookDisabled() {
        // The program's skin stylesheet is read from the seed resources and applied to the whole
        // application.
        QFile skin(seedResourceRoot() + QStringLiteral("/She/skinh.she"));
        QVERIFY(skin.open(QIODevice::ReadOnly));
        qApp->setStyleSheet(QString::fromUtf8(skin.readAll()));
        TemplateEditorWindow editor(m_path);
        editor.resize(1280, 800);
        editor.show();
        QVERIFY(QTest::qWaitForWindowExposed(&editor));
        // A line takes no text, so its text field is disabled; its name field is not.
        editor.designer().findChild<QAction*>(QStringLiteral("designAddLine"))->trigger();
        auto* text = editor.findChild<QLineEdit*>(QStringLiteral("designText"));
        auto* name = editor.findChild<QLineEdit*>(QStringLiteral("designName"));
        QVERIFY(!text->isEnabled() && name->isEnabled());
        // Samples one pixel of each field's rendered image, six pixels from its right edge at mid
        // height.
        const auto background = [](QWidget* field) {
            const QImage image = field->grab().toImage();
            return image.pixelColor(image.width() - 6, image.height() / 2);
        };
        const QColor enabled = background(name);
        const QColor disabled = background(text);
        // The stylesheet is cleared before the verdict, so a failing check still leaves later
        // slots unstyled.
        qApp->setStyleSheet(QString());
        QVERIFY2(disabled != enabled, qPrintable(disabled.name()));
    }

    void theTutorialLabelAsksForTheTutorial() {
        TemplateEditorWindow editor(m_path);
        editor.show();
        auto* label = editor.findChild<HoverLinkLabel*>(QStringLiteral("Label32"));
        QVERIFY(label);
        QCOMPARE(label->text(), QStringLiteral("查看模板修改视频教程"));
        // A click on Label32 must emit tutorialRequested exactly once.
        QSignalSpy asked(&editor, &TemplateEditorWindow::tutorialRequested);
        QTest::mouseClick(label, Qt::LeftButton);
        QCOMPARE(asked.size(), 1);
    }
};

QTEST_MAIN(TestTemplateEditor)
#include "test_templateeditor.moc"
