// Qt's own texts read Simplified Chinese once the program has installed its translations: the
// buttons of boxes, the context menu of a text field, the calendar that drops down from a date.
#include "ui/chineselocale.h"
#include "ui/realdialogs.h"

#include <QApplication>
#include <QCalendarWidget>
#include <QDialogButtonBox>
#include <QDir>
#include <QFileIconProvider>
#include <QTemporaryDir>
#include <QInputDialog>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>
#include <QToolButton>
#include <QtTest>

namespace {

// Collects the text of each entry in menu order, skipping separators and keeping only what comes
// before the first tab, so the shortcut text Qt appends after a tab stays out of the comparison.
QStringList actionTexts(const QMenu& menu) {
    QStringList texts;
    for (const QAction* action : menu.actions()) {
        if (!action->isSeparator())
            texts.append(action->text().section(QLatin1Char('\t'), 0, 0));
    }
    return texts;
}

// The texts of the buttons of the box `show` opens, read while it is open, then closed.
QStringList buttonsOfTheBox(const std::function<void()>& show) {
    QStringList texts;
    // The timer is queued before show() runs, and show() blocks in the box's own event loop, so
    // the lambda fires while the box is open. Rejecting the box ends that loop and lets show()
    // return with texts filled; with no modal widget active the list comes back empty.
    QTimer::singleShot(0, [&] {
        QWidget* box = QApplication::activeModalWidget();
        if (!box)
            return;
        for (const QPushButton* button : box->findChildren<QPushButton*>())
            texts.append(button->text());
        if (auto* dialog = qobject_cast<QDialog*>(box))
            dialog->reject();
    });
    show();
    return texts;
}

} // namespace

class TestChinese : public QObject {
    Q_OBJECT

private slots:
    // Every test below reads translated texts, so the translations are installed once before any
    // of them, and a failure here stops the run.
    void initTestCase() { QVERIFY(installChineseTranslations()); }

    void ourInformationBoxSaysConfirm() {
        RealDialogs dialogs;
        const QStringList buttons = buttonsOfTheBox([&] {
            // The comparison requires the box opened for an information message to carry exactly
            // one button, the translated OK.
            dialogs.message(nullptr, Dialogs::Icon::Information, QStringLiteral("软件提示"),
                            QStringLiteral("x"));
        });
        QCOMPARE(buttons, QStringList{QStringLiteral("确定")});
    }

    void qtsOwnBoxesAreChinese() {
        // Never shown: the buttons exist and carry their texts as soon as the box is built with
        // them, and Yes and No keep their mnemonic in the translated form.
        QMessageBox box(QMessageBox::Question, QStringLiteral("软件提示"), QStringLiteral("x"),
                        QMessageBox::Ok | QMessageBox::Cancel | QMessageBox::Yes | QMessageBox::No);
        QCOMPARE(box.button(QMessageBox::Ok)->text(), QStringLiteral("确定"));
        QCOMPARE(box.button(QMessageBox::Cancel)->text(), QStringLiteral("取消"));
        QCOMPARE(box.button(QMessageBox::Yes)->text(), QStringLiteral("是(&Y)"));
        QCOMPARE(box.button(QMessageBox::No)->text(), QStringLiteral("否(&N)"));
        // The input dialog may hold more push buttons than these two, so only their presence is
        // checked, and the texts found are printed on failure.
        const QStringList input = buttonsOfTheBox(
            [] { QInputDialog::getText(nullptr, QStringLiteral("软件提示"), QStringLiteral("x")); });
        QVERIFY2(input.contains(QStringLiteral("确定")) && input.contains(QStringLiteral("取消")),
                 qPrintable(input.join(QLatin1Char(','))));
    }

    void textFieldMenuIsChinese() {
        QLineEdit field(QStringLiteral("纸"));
        std::unique_ptr<QMenu> menu(field.createStandardContextMenu());
        // All seven entries are compared in the menu's own order, with separators dropped by
        // actionTexts.
        QCOMPARE(actionTexts(*menu),
                 (QStringList{QStringLiteral("撤消(&U)"), QStringLiteral("重做(&R)"),
                              QStringLiteral("剪切(&T)"), QStringLiteral("复制(&C)"),
                              QStringLiteral("粘贴(&P)"), QStringLiteral("删除"), QStringLiteral("全选")}));
    }

    void calendarIsChinese() {
        QCalendarWidget calendar;
        // A March date makes the month button show the translated month; the button is found by
        // the object name Qt gives it inside the calendar.
        calendar.setSelectedDate(QDate(2026, 3, 9));
        QCOMPARE(calendar.findChild<QToolButton*>(QStringLiteral("qt_calendar_monthbutton"))->text(),
                 QStringLiteral("三月"));
        QCOMPARE(calendar.locale().dayName(1, QLocale::ShortFormat), QStringLiteral("周一"));
    }

    // The file dialog's list names the kind of each entry in Chinese, folders included.
    void fileListKindsAreChinese() {
        QTemporaryDir dir;
        // A real folder is made on disk, since the provider reports the kind of an entry it finds
        // there.
        QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("子文件夹")));
        QFileIconProvider icons;
        QCOMPARE(icons.type(QFileInfo(dir.filePath(QStringLiteral("子文件夹")))), QStringLiteral("文件夹"));
    }
};

QTEST_MAIN(TestChinese)
#include "test_chinese.moc"
