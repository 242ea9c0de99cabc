#include "../support/testfixture.h"
#include "../support/windowtest.h"
#include "printing/printoptionsdialog.h"
#include "store/calibrationstore.h"
#include "ui/scripteddialogs.h"

#include <QApplication>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QLabel>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTest>

using windowtest::click;
using windowtest::control;

namespace {

const QString kLaser = QStringLiteral("财务室激光");
const QString kDotMatrix = QStringLiteral("库房针式");
const QStringList kBoxes = {"左右偏移", "上下偏移", "横向缩放", "纵向缩放"};

struct SentPage {
    QString title;
    QString printer;
    QList<double> transform;
};

QList<double> shownValues(const QWidget* w) {
    QList<double> values;
    for (const QString& name : kBoxes)
        values << control<QDoubleSpinBox>(w, name)->value();
    return values;
}

// Types the values into the boxes as the operator does: each finished with Enter but the last, which
// is left as typed, the cursor still in its box.
void typeValues(QWidget* w, const QList<double>& values) {
    for (int i = 0; i < kBoxes.size(); ++i) {
        auto* box = control<QDoubleSpinBox>(w, kBoxes[i]);
        box->setFocus();
        box->selectAll();
        QTest::keyClicks(box, QString::number(values[i], 'f', 1));
        if (i + 1 < kBoxes.size())
            QTest::keyClick(box, Qt::Key_Return);
    }
}

QComboBox* printerChoice(const QWidget* w) {
    return control<QComboBox>(w, QStringLiteral("校准打印机"));
}

} // namespace

// The group 打印机校准 of the print options window, driven as the operator does, with printers of the
// test's own in place of the machine's.
class TestCalibrationWindow : public QObject {
    Q_OBJECT

    std::optional<TestFixture> m_f;
    QVector<SentPage> m_sent;
    Status m_printResult = Status::success();
    QStringList m_installed{kLaser, kDotMatrix};

    printing::PrinterAccess printers() {
        printing::PrinterAccess access;
        access.installedPrinters = [this] { return m_installed; };
        access.print = [this](const report::Report& r, const QString& printer,
                              const report::PageTransform& t) {
            m_sent.append(
                {r.reportTemplate().title, printer, {t.offsetXMm, t.offsetYMm, t.scaleX, t.scaleY}});
            return m_printResult;
        };
        return access;
    }
    std::optional<PrinterCalibration> stored(const QString& printer) const {
        return CalibrationStore(m_f->db()).find(printer).value();
    }

private slots:
    void init() {
        m_f.emplace();
        m_sent.clear();
        m_printResult = Status::success();
        m_installed = {kLaser, kDotMatrix};
    }
    void cleanup() { m_f.reset(); }

    // Each printer keeps its own values: saved, shown again on choosing it, and on the next opening.
    void savesAndLoadsPerPrinter() {
        ScriptedDialogs dialogs;
        {
            PrintOptionsDialog w(m_f->db(), m_f->folder(), nullptr, printers());
            QComboBox* choice = printerChoice(&w);
            QCOMPARE(choice->count(), 2);
            QCOMPARE(choice->currentText(), kLaser); // the default printer comes first
            QCOMPARE(shownValues(&w), (QList<double>{0, 0, 100, 100}));
            for (const QString& name : kBoxes) // in tenths
                QCOMPARE(control<QDoubleSpinBox>(&w, name)->singleStep(), 0.1);

            typeValues(&w, {1.5, -2.0, 102.0, 99.5});
            click(&w, QStringLiteral("保存校准"));
            QCOMPARE(dialogs.lastText(), QStringLiteral("打印机“财务室激光”的校准已保存！"));
            QCOMPARE(stored(kLaser), std::optional<PrinterCalibration>({kLaser, 1.5, -2.0, 102, 99.5}));

            choice->setCurrentIndex(1);
            QCOMPARE(shownValues(&w), (QList<double>{0, 0, 100, 100}));
            typeValues(&w, {-30, 30, 90, 110});
            click(&w, QStringLiteral("保存校准"));
            QCOMPARE(stored(kDotMatrix), std::optional<PrinterCalibration>({kDotMatrix, -30, 30, 90, 110}));

            choice->setCurrentIndex(0);
            QCOMPARE(shownValues(&w), (QList<double>{1.5, -2.0, 102, 99.5}));
            click(&w, QStringLiteral("Command2"));
        }
        PrintOptionsDialog again(m_f->db(), m_f->folder(), nullptr, printers());
        QCOMPARE(shownValues(&again), (QList<double>{1.5, -2.0, 102, 99.5}));
        printerChoice(&again)->setCurrentIndex(1);
        QCOMPARE(shownValues(&again), (QList<double>{-30, 30, 90, 110}));
        QCOMPARE(CalibrationStore(m_f->db()).all().value().size(), 2);
        QCOMPARE(dialogs.texts().size(), 2); // the two saves, no question
        QVERIFY(dialogs.finish().isEmpty());
    }

    // A value past the limits stays as typed and is refused, saving and printing alike, with a
    // message naming the limits; the cursor goes back to it.
    void valuesPastTheLimitsAreRefused_data() {
        QTest::addColumn<QList<double>>("values");
        QTest::addColumn<QString>("message");
        QTest::newRow("left past -30")
            << QList<double>{-45, 0, 100, 100}
            << QStringLiteral("左右偏移 -45 毫米超出范围，只能在 -30 到 +30 毫米之间。");
        QTest::newRow("down past +30")
            << QList<double>{0, 30.1, 100, 100}
            << QStringLiteral("上下偏移 30.1 毫米超出范围，只能在 -30 到 +30 毫米之间。");
        QTest::newRow("across under 90%")
            << QList<double>{0, 0, 89.9, 100}
            << QStringLiteral("横向缩放 89.9% 超出范围，只能在 90% 到 110% 之间。");
        QTest::newRow("down over 110%")
            << QList<double>{0, 0, 100, 120}
            << QStringLiteral("纵向缩放 120% 超出范围，只能在 90% 到 110% 之间。");
    }
    void valuesPastTheLimitsAreRefused() {
        QFETCH(QList<double>, values);
        QFETCH(QString, message);
        ScriptedDialogs dialogs;
        PrintOptionsDialog w(m_f->db(), m_f->folder(), nullptr, printers());
        w.show();
        QVERIFY(QTest::qWaitForWindowActive(&w));
        typeValues(&w, values);
        QCOMPARE(shownValues(&w), values);
        click(&w, QStringLiteral("保存校准"));
        QCOMPARE(dialogs.texts(), QStringList{message});
        QCOMPARE(dialogs.shown().first().icon, Dialogs::Icon::Warning);
        QCOMPARE(stored(kLaser), std::optional<PrinterCalibration>());
        const QString field = message.section(QLatin1Char(' '), 0, 0);
        QCOMPARE(QApplication::focusWidget(), control<QDoubleSpinBox>(&w, field));
        click(&w, QStringLiteral("打印校准页"));
        QCOMPARE(dialogs.texts(), (QStringList{message, message}));
        QVERIFY(m_sent.isEmpty());
        QCOMPARE(shownValues(&w), values);
        QVERIFY(dialogs.finish().isEmpty());
        dialogs.answerSaveQuestion(Dialogs::SaveChoice::Discard);
        w.reject();
    }

    // Unsaved values are never dropped without a word: choosing another printer or closing the
    // window asks 保存 / 不保存 / 取消.
    void unsavedValuesAreOfferedForSaving_data() {
        QTest::addColumn<bool>("closing"); // else choosing the other printer
        QTest::addColumn<int>("choice");   // Dialogs::SaveChoice
        QTest::addColumn<bool>("saved");
        QTest::addColumn<bool>("leaves"); // the window closes, or the other printer is shown
        using C = Dialogs::SaveChoice;
        QTest::newRow("switch, save") << false << int(C::Save) << true << true;
        QTest::newRow("switch, discard") << false << int(C::Discard) << false << true;
        QTest::newRow("switch, cancel") << false << int(C::Cancel) << false << false;
        QTest::newRow("close, save") << true << int(C::Save) << true << true;
        QTest::newRow("close, discard") << true << int(C::Discard) << false << true;
        QTest::newRow("close, cancel") << true << int(C::Cancel) << false << false;
    }
    void unsavedValuesAreOfferedForSaving() {
        QFETCH(bool, closing);
        QFETCH(int, choice);
        QFETCH(bool, saved);
        QFETCH(bool, leaves);
        ScriptedDialogs dialogs;
        PrintOptionsDialog w(m_f->db(), m_f->folder(), nullptr, printers());
        w.show();
        typeValues(&w, {0.8, 0, 100.3, 101});
        dialogs.answerSaveQuestion(Dialogs::SaveChoice(choice));
        if (closing)
            click(&w, QStringLiteral("Command2"));
        else
            printerChoice(&w)->setCurrentIndex(1);
        QCOMPARE(dialogs.texts(), QStringList{QStringLiteral("打印机“财务室激光”的校准已修改，是否保存？")});
        QCOMPARE(stored(kLaser), saved ? std::optional<PrinterCalibration>({kLaser, 0.8, 0, 100.3, 101})
                                       : std::optional<PrinterCalibration>());
        if (closing) {
            QCOMPARE(w.isVisible(), !leaves);
        } else {
            QCOMPARE(printerChoice(&w)->currentText(), leaves ? kDotMatrix : kLaser);
            QCOMPARE(shownValues(&w),
                     leaves ? QList<double>({0, 0, 100, 100}) : QList<double>({0.8, 0, 100.3, 101}));
        }
        QVERIFY(dialogs.finish().isEmpty());
        // What is left to settle is settled without another question.
        dialogs.answerSaveQuestion(Dialogs::SaveChoice::Discard);
        w.reject();
    }

    // 打印校准页 sends the calibration page to the chosen printer with the values shown, saved or
    // not, and says where it went or why it did not.
    void printsTheCalibrationPage() {
        ScriptedDialogs dialogs;
        PrintOptionsDialog w(m_f->db(), m_f->folder(), nullptr, printers());
        printerChoice(&w)->setCurrentIndex(1);
        typeValues(&w, {1.5, -2.0, 102, 100.5});
        click(&w, QStringLiteral("打印校准页"));
        QCOMPARE(m_sent.size(), 1);
        QCOMPARE(m_sent[0].title, QStringLiteral("打印机校准页"));
        QCOMPARE(m_sent[0].printer, kDotMatrix);
        QCOMPARE(m_sent[0].transform, (QList<double>{1.5, -2.0, 1.02, 1.005}));
        QCOMPARE(dialogs.lastText(), QStringLiteral("校准页已送往打印机“库房针式”。"));

        m_printResult = Status::failure(QStringLiteral("打印机无法开始打印，请检查打印机是否可用。"));
        click(&w, QStringLiteral("打印校准页"));
        QCOMPARE(dialogs.lastText(), QStringLiteral("打印机无法开始打印，请检查打印机是否可用。"));
        QVERIFY(dialogs.finish().isEmpty());
    }

    // Without an installed printer the group says so and offers nothing to press.
    void noPrinterInstalled() {
        m_installed.clear();
        ScriptedDialogs dialogs;
        PrintOptionsDialog w(m_f->db(), m_f->folder(), nullptr, printers());
        QCOMPARE(control<QLabel>(&w, QStringLiteral("校准说明"))->text(),
                 QStringLiteral("本机没有安装打印机，无法校准。安装打印机后再打开本窗口。"));
        QCOMPARE(shownValues(&w), (QList<double>{0, 0, 100, 100}));
        for (const QString& name : kBoxes + QStringList{"校准打印机", "保存校准", "打印校准页"})
            QVERIFY2(!control(&w, name)->isEnabled(), qPrintable(name));
        w.reject();
        QVERIFY(dialogs.texts().isEmpty());
        QVERIFY(dialogs.finish().isEmpty());
    }
};

QTEST_MAIN(TestCalibrationWindow)
#include "test_calibrationwindow.moc"
