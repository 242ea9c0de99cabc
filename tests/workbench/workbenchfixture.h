#pragma once

// What the main-window tests share: a private data folder with its database, rows put straight
// into the stores, the window itself, and its controls found by the names the system gives them.

#include "../support/testfixture.h"
#include "codes/randomsource.h"
#include "store/database.h"
#include "store/invoicestore.h"
#include "store/partystore.h"
#include "ui/scripteddialogs.h"
#include "workbench/invoiceform.h"
#include "workbench/mainwindow.h"
#include "workbench/tipspanel.h"

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include "ui/searchpicker.h"
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeWidget>
#include <memory>

// The main window over a fixture's database, its controls found by the names the system gives them.
class WorkbenchFixture : public TestFixture {
public:
    ~WorkbenchFixture() override { m_window.reset(); }

    hemlun::ScriptedRandomSource& random() { return m_random; }

    // `offerGettingStarted` as at the program's own start: 开始使用 comes up when the window shows.
    MainWindow& open(bool offerGettingStarted = false) {
        m_window = std::make_unique<MainWindow>(db(), m_random,
                                                WorkbenchSetup{folder(), QStringLiteral("www.example.cn"),
                                                               QStringLiteral("1.0"), offerGettingStarted});
        return *m_window;
    }
    MainWindow& window() { return *m_window; }

    template <typename T = QWidget> T* find(const QString& name) {
        T* widget = m_window->findChild<T*>(name);
        if (!widget)
            qFatal("no control named %s", qPrintable(name));
        return widget;
    }
    // The text of a field; for "ID", "购货ID" and "销货ID", which are no fields, the key the shown
    // invoice holds under that column.
    QString text(const QString& name) {
        const InvoiceDocument& shown = m_window->form().document();
        if (name == QLatin1String("ID"))
            return shown.hasStoredInvoice() ? QString::number(shown.stored().id) : QString();
        if (name == QStringLiteral("购货ID"))
            return shown.buyerKey();
        if (name == QStringLiteral("销货ID"))
            return shown.sellerKey();
        return find<QLineEdit>(name)->text();
    }
    QComboBox* combo(const QString& name) { return find<QComboBox>(name); }
    QTreeWidget* lines() { return find<QTreeWidget>(QStringLiteral("ListView1")); }
    void click(const QString& name) {
        auto* button = find<QAbstractButton>(name);
        if (!button->isEnabled() || !button->isVisibleTo(m_window.get()))
            qFatal("control %s cannot be clicked", qPrintable(name));
        QTest::mouseClick(button, Qt::LeftButton);
    }
    // The operator types into a field (replacing what it held), as keys would.
    void type(const QString& name, const QString& text) {
        QLineEdit* edit = find<QLineEdit>(name);
        edit->selectAll();
        edit->insert(text);
    }
    // Keys that type `text`, Chinese characters included (as an input method commits them).
    // While a list is open it has the keys, as it has the keyboard on a desktop.
    static void typeKeys(QWidget* widget, const QString& text) {
        for (const QChar c : text) {
            QWidget* target = QApplication::activePopupWidget() ? QApplication::activePopupWidget() : widget;
            if (c.unicode() < 0x80)
                QTest::keyClick(target, char(c.unicode()));
            else
                QTest::sendKeyEvent(QTest::Click, target, Qt::Key_unknown, QString(c), Qt::NoModifier);
        }
    }
    static void pressKey(QWidget* widget, Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        QTest::keyClick(QApplication::activePopupWidget() ? QApplication::activePopupWidget() : widget, key,
                        modifiers);
    }
    // The operator opens a picker's list (every entry, by name) and picks entry `index`.
    void choose(const QString& name, int index) {
        auto* picker = find<SearchPicker>(name);
        picker->showPopup();
        if (!picker->pick(index))
            qFatal("picker %s has no entry %d", qPrintable(name), index);
    }
    // The names a picker lists when opened, in order.
    QStringList pickerNames(const QString& name) {
        auto* picker = find<SearchPicker>(name);
        picker->showPopup();
        QStringList names;
        for (int i = 0; i < picker->matchCount(); ++i)
            names << picker->matchAt(i)->name;
        picker->hidePopup();
        return names;
    }

private:
    hemlun::ScriptedRandomSource m_random{{0.1, 0.3, 0.5, 0.7, 0.9}};
    std::unique_ptr<MainWindow> m_window;
};
