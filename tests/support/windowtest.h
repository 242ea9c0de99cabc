#pragma once

// Helpers for tests that drive real windows: controls found by the system's control names, keys
// typed, and modal windows handled from a zero-time timer. The database and the scripted message
// boxes come from the test fixture (testfixture.h).

#include "store/database.h"

#include <QApplication>
#include <QDialog>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <functional>
#include <memory>

namespace windowtest {

// The control named `name`; the test fails loudly when it is missing.
template <typename T = QWidget> T* control(const QWidget* window, const QString& name) {
    T* found = window->findChild<T*>(name);
    if (!found)
        qFatal("no control %s", qPrintable(name));
    return found;
}

inline QLineEdit* field(const QWidget* window, const QString& name) {
    return control<QLineEdit>(window, name);
}

inline void click(const QWidget* window, const QString& name) {
    QPushButton* button = control<QPushButton>(window, name);
    if (!button->isEnabled())
        qFatal("button %s is disabled", qPrintable(name));
    QTest::mouseClick(button, Qt::LeftButton);
}

// Types `text` key by key, so the key handlers run for every character; Chinese characters too,
// which QTest::keyClicks does not take.
inline void typeText(QWidget* w, const QString& text) {
    for (const QChar c : text) {
        if (c.unicode() < 128)
            QTest::keyClick(w, char(c.unicode()));
        else
            QTest::sendKeyEvent(QTest::Click, w, Qt::Key_unknown, QString(c), Qt::NoModifier);
    }
}

// Replaces the field's text by typing.
inline void retype(QLineEdit* f, const QString& text) {
    f->clear();
    typeText(f, text);
}

// Runs `trigger`, and `action` on the modal window of type T that the trigger opens. A window still
// open after the action is rejected, so the test never hangs. True when such a window came.
template <typename T>
bool withModal(const std::function<void()>& trigger, const std::function<void(T*)>& action) {
    bool fired = false;
    bool handled = false;
    QTimer::singleShot(0, [&] {
        fired = true;
        if (T* window = qobject_cast<T*>(QApplication::activeModalWidget())) {
            handled = true;
            action(window);
        }
        if (auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
            dialog && dialog->isVisible())
            dialog->reject();
    });
    trigger();
    // Wait for the timer even when no window came, so it never fires into a later test.
    if (!QTest::qWaitFor([&] { return fired; }))
        qWarning("the modal window timer never fired");
    return handled;
}

} // namespace windowtest
