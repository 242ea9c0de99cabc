// A whole invoice entered, saved and printed with the keyboard alone: every step below is a key.
#include "app/datafolder.h"
#include "workbenchfixture.h"

#include "../support/pdftools.h"
#include "store/goodsstore.h"
#include "store/invoicestore.h"

#include <QAbstractItemView>
#include <QDialog>
#include <QFile>
#include <QFileInfo>
#include <QPrinterInfo>
#include <QTimer>

namespace {

// The widget with the keys; a window being activated has none for a moment.
QWidget* focused() {
    if (!QApplication::focusWidget() && !QTest::qWaitFor([] { return QApplication::focusWidget() != nullptr; }))
        qFatal("no widget has the keys");
    return QApplication::focusWidget();
}

void press(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    WorkbenchFixture::pressKey(focused(), key, modifiers);
}

void type(const QString& text) {
    WorkbenchFixture::typeKeys(focused(), text);
}

// Whether the control named `name` (or one inside it) has the keys.
bool hasKeys(const QString& name) {
    for (QWidget* w = focused(); w; w = w->parentWidget()) {
        if (w->objectName() == name)
            return true;
    }
    return false;
}

// Tab until the control named `name` has the keys; false after 30 tabs.
bool tabTo(const QString& name) {
    for (int i = 0; i < 30 && !hasKeys(name); ++i)
        press(Qt::Key_Tab);
    return hasKeys(name);
}

// Types a part of a name into the picker that has the keys and picks the first match with Enter.
bool pick(const QString& typed) {
    SearchPicker* picker = nullptr;
    for (QWidget* w = focused(); w && !picker; w = w->parentWidget())
        picker = qobject_cast<SearchPicker*>(w);
    if (!picker)
        return false;
    type(typed);
    if (!QTest::qWaitFor([&] { return picker->matchList()->isVisible(); }))
        return false;
    press(Qt::Key_Return);
    return !picker->matchList()->isVisible() && QTest::qWaitFor([picker] { return picker->window()->isActiveWindow(); });
}

// In the line window: three lines, the first two with 保存并添加下一行 (Alt+N), the last saved by
// Enter in its last field. What went wrong, or nothing.
QString enterThreeLines(QDialog* window) {
    if (!QTest::qWaitForWindowActive(window))
        return QStringLiteral("the line window is not active");
    for (auto [goodsName, quantity] : {std::pair{"办公", "2"}, std::pair{"sz", "1"}, std::pair{"台灯", "4"}}) {
        if (!tabTo(QStringLiteral("商品名称")))
            return QStringLiteral("no way to 商品名称");
        if (!pick(QString::fromUtf8(goodsName)))
            return QStringLiteral("no pick of ") + QString::fromUtf8(goodsName);
        if (!tabTo(QStringLiteral("数量")))
            return QStringLiteral("no way to 数量");
        type(QString::fromUtf8(quantity));
        if (QByteArray(quantity) != "4") {
            if (!window->isActiveWindow())
                return QStringLiteral("inactive before Alt+N");
            press(Qt::Key_N, Qt::AltModifier);
            if (!QTest::qWaitFor([] { return hasKeys(QStringLiteral("商品名称")); }))
                return QStringLiteral("保存并添加下一行 left the keys elsewhere: ") + (focused() ? focused()->objectName() + QLatin1Char('/') + QString::fromLatin1(focused()->metaObject()->className()) : QString());
        }
    }
    if (!tabTo(QStringLiteral("税额")))
        return QStringLiteral("no way to 税额");
    press(Qt::Key_Return);
    return window->isVisible() ? QStringLiteral("Enter did not save") : QString();
}

} // namespace

class TestKeyboardEntry : public QObject {
    Q_OBJECT

    std::unique_ptr<WorkbenchFixture> f;

private slots:
    void init() { f = std::make_unique<WorkbenchFixture>(); }
    void cleanup() {
        QCOMPARE(f->dialogs().finish(), QString());
        f.reset();
    }

    void wholeInvoiceWithTheKeyboardAlone() {
        if (!QPrinterInfo::defaultPrinter().isNull())
            QSKIP("this machine has a printer: 快速打印 would print");
        QVERIFY(datafolder::seed(f->folder()).ok()); // the default templates
        f->addBuyer(QStringLiteral("广州天河贸易"), QStringLiteral("91440101MA5X"));
        f->addSeller(QStringLiteral("深圳南山科技"), QStringLiteral("91440300ABC"));
        f->addInvoice(QStringLiteral("00000001"));
        GoodsStore goods(f->db());
        for (auto [name, model, price] : {std::tuple{"办公椅", "A-3", "113"}, std::tuple{"书桌", "B-1", "226"},
                                          std::tuple{"台灯", "C-2", "56.5"}})
            QVERIFY(goods
                        .insert({0, QString::fromUtf8(name), QString::fromUtf8(model), QStringLiteral("个"),
                                 QString::fromUtf8(price), QString(), QStringLiteral("0.13")})
                        .ok());
        MainWindow& w = f->open();
        w.show();
        QVERIFY(QTest::qWaitForWindowActive(&w));

        // Alt+A: a new invoice, its proposed number selected; Tab keeps it.
        press(Qt::Key_A, Qt::AltModifier);
        QTRY_VERIFY(w.form().isAddingNew());
        QCOMPARE(focused()->objectName(), QStringLiteral("发票号"));
        QCOMPARE(qobject_cast<QLineEdit*>(focused())->selectedText(), QStringLiteral("00000002"));
        press(Qt::Key_Tab);
        type(QStringLiteral("4400"));
        press(Qt::Key_F5); // 生成84位密码
        QTRY_VERIFY(!f->text(QStringLiteral("密码区1")).isEmpty()); // a shortcut presses its button visibly
        QVERIFY(tabTo(QStringLiteral("G_名称")));
        QVERIFY(pick(QStringLiteral("天河")));
        QVERIFY(tabTo(QStringLiteral("X_名称")));
        QVERIFY(pick(QStringLiteral("szns"))); // initials
        press(Qt::Key_S, Qt::AltModifier);
        QTRY_VERIFY(f->stored(QStringLiteral("00000002")).has_value());
        QCOMPARE(f->dialogs().lastText(), QStringLiteral("发票信息添加成功！"));

        // Insert: the line window; three lines, the first two with 保存并添加下一行 (Alt+N), the
        // last saved by Enter in its last field.
        QString failed = QStringLiteral("the line window did not open");
        bool done = false;
        QTimer watch; // the shortcut presses 添加行 visibly: the window opens a moment later
        connect(&watch, &QTimer::timeout, &w, [&] {
            auto* window = qobject_cast<QDialog*>(QApplication::activeModalWidget());
            if (!window)
                return;
            watch.stop();
            done = true;
            failed = enterThreeLines(window);
            if (window->isVisible()) {
                failed += QStringLiteral(" (the window stayed open)");
                window->reject();
            }
        });
        watch.start(20);
        press(Qt::Key_Insert);
        QTRY_VERIFY(done);
        QCOMPARE(failed, QString());
        QCOMPARE(f->lines()->topLevelItemCount(), 3);
        QStringList names;
        const QVector<InvoiceLine> stored = InvoiceStore(f->db()).lines(QStringLiteral("00000002")).value();
        for (const InvoiceLine& l : stored)
            names << l.goodsName + QLatin1Char('x') + l.quantity;
        QCOMPARE(names, (QStringList{QStringLiteral("办公椅x2"), QStringLiteral("书桌x1"), QStringLiteral("台灯x4")}));
        QCOMPARE(f->text(QStringLiteral("总金额")), QStringLiteral("678.00"));

        // F9: 快速打印; without a printer the invoice goes to a PDF.
        const QString pdf = f->folder() + QStringLiteral("/发票00000002.pdf");
        f->dialogs().answerQuestion(true);
        f->dialogs().answerSaveFile(pdf);
        // The offscreen platform gives no window the activation back once a modal one closes, as
        // a window manager does.
        if (!QApplication::activeWindow())
            w.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&w));
        press(Qt::Key_F9);
        QTRY_VERIFY(QFile::exists(pdf));
        // The file is offered under the invoice's number.
        QCOMPARE(QFileInfo(f->dialogs().shown().last().offered).fileName(), QStringLiteral("发票00000002.pdf"));
        if (pdftools::has(QStringLiteral("pdftotext")))
            QVERIFY(pdftools::pageText(pdf, 1).contains(QStringLiteral("广州天河贸易")));
    }
};

QTEST_MAIN(TestKeyboardEntry)
#include "test_keyboardentry.moc"
