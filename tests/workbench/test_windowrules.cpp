// Every window the main window opens, as the operator opens it: no key that two controls answer, an
// accessible name on every input, and a size that fits a laptop at 100 % and 125 %.
#include "app/datafolder.h"
#include "workbenchfixture.h"

#include "../support/windowrules.h"

#include <QAction>
#include <QDialog>
#include <QTimer>

namespace {

// Runs `trigger` and `inspect` on the window it opens, modal or not, then closes that window.
// False when no window came.
bool onOpenedWindow(const std::function<void()>& trigger, const std::function<void(QWidget*)>& inspect) {
    const QWidgetList before = QApplication::topLevelWidgets();
    bool seen = false;
    bool fired = false;
    auto look = [&] {
        for (QWidget* w : QApplication::topLevelWidgets()) {
            if (seen || before.contains(w) || !w->isVisible() || (w->windowType() == Qt::Popup))
                continue;
            seen = true;
            inspect(w);
            w->close();
        }
    };
    QTimer::singleShot(50, [&] {
        fired = true;
        look();
    });
    trigger();
    if (!QTest::qWaitFor([&] { return fired; }))
        qWarning("the window timer never fired");
    if (!seen)
        look();
    return seen;
}

// Every rule, for one window, as a list of what breaks them.
QStringList problemsOf(QWidget* window) {
    QStringList problems;
    for (const QString& clash : windowrules::clashingKeys(window))
        problems << window->objectName() + QStringLiteral(" keys ") + clash;
    for (const QString& input : windowrules::unnamedInputs(window))
        problems << window->objectName() + QStringLiteral(" unnamed ") + input;
    for (const QString& text : windowrules::clippedTexts(window))
        problems << window->objectName() + QStringLiteral(" clipped ") + text;
    problems << windowrules::unfitting(window, windowrules::availableArea(1280, 720, 1.0));
    problems << windowrules::unfitting(window, windowrules::availableArea(1366, 768, 1.25));
    return problems;
}

} // namespace

class TestWindowRules : public QObject {
    Q_OBJECT

    std::unique_ptr<WorkbenchFixture> f;

private slots:
    void init() { f = std::make_unique<WorkbenchFixture>(); }
    void cleanup() { f.reset(); }

    void mainWindow() {
        f->addBuyer(QStringLiteral("购货甲"));
        f->addInvoice(QStringLiteral("00000001"));
        MainWindow& w = f->open();
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        const QStringList problems = problemsOf(&w);
        QVERIFY2(problems.isEmpty(), qPrintable(problems.join(QLatin1Char('\n'))));
    }

    void openedWindows_data() {
        QTest::addColumn<QString>("trigger"); // an action's or a button's name
        for (const char* name :
             {"Command4", "buyers", "sellers", "goods", "usermanage", "issuedinvoices", "statistics", "stockledger", "help",
              "gettingstarted", "taxcalc", "reversecalc", "datacheck", "userform", "backup", "PrintSelect",
              "PrintOneMod", "PrintListMod", "a108", "a108t", "qindan", "PrintOne", "ListPiao", "PrintList"})
            QTest::newRow(name) << QString::fromUtf8(name);
    }
    void openedWindows() {
        QFETCH(QString, trigger);
        QVERIFY(datafolder::seed(f->folder()).ok()); // the default templates
        f->addBuyer(QStringLiteral("购货甲"));
        f->addInvoice(QStringLiteral("00000001"));
        MainWindow& w = f->open();
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        QStringList problems;
        const bool opened = onOpenedWindow(
            [&] {
                if (auto* action = w.findChild<QAction*>(trigger))
                    action->trigger();
                else
                    f->click(trigger);
            },
            [&](QWidget* window) { problems = problemsOf(window); });
        QVERIFY2(opened, qPrintable(f->dialogs().lastText()));
        QVERIFY2(problems.isEmpty(), qPrintable(problems.join(QLatin1Char('\n'))));
    }
};

QTEST_MAIN(TestWindowRules)
#include "test_windowrules.moc"
