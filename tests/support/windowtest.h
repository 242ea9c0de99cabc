#pragma once

// Helpers for tests that drive real windows: a fresh database per test, controls found by the
// system's control names, and modal windows handled from a zero-time timer.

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

inline std::shared_ptr<Database> freshDatabase(const QTemporaryDir& dir)
{
    static int n = 0;
    Result<std::shared_ptr<Database>> r = Database::open(dir.filePath(QStringLiteral("db%1.mdb").arg(++n)));
    if (!r)
        qFatal("open failed: %s", qPrintable(r.error()));
    return r.value();
}

// The control named `name`; the test fails loudly when it is missing.
template <typename T = QWidget>
T* control(const QWidget* window, const QString& name)
{
    T* found = window->findChild<T*>(name);
    if (!found)
        qFatal("no control %s", qPrintable(name));
    return found;
}

inline QLineEdit* field(const QWidget* window, const QString& name)
{
    return control<QLineEdit>(window, name);
}

inline void click(const QWidget* window, const QString& name)
{
    QPushButton* button = control<QPushButton>(window, name);
    if (!button->isEnabled())
        qFatal("button %s is disabled", qPrintable(name));
    QTest::mouseClick(button, Qt::LeftButton);
}

// Replaces the field's text by typing, so the key handlers run for every character.
inline void retype(QLineEdit* f, const QString& text)
{
    f->clear();
    QTest::keyClicks(f, text);
}

// Runs `action` on the modal window of type T that the next step opens. A window still open after
// the action is rejected so the test never hangs; `*handled` tells whether one came.
template <typename T>
void onNextModal(std::function<void(T*)> action, bool* handled)
{
    *handled = false;
    QTimer::singleShot(0, [action, handled] {
        QWidget* modal = QApplication::activeModalWidget();
        if (T* window = qobject_cast<T*>(modal)) {
            *handled = true;
            action(window);
        }
        if (auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget()); dialog && dialog->isVisible())
            dialog->reject();
    });
}

} // namespace windowtest
