/*
 * Opens the help window and catches F1 for the whole application. The constructor fixes the help
 * file path once from the data folder. open closes any earlier help window before making a new
 * one, which deletes itself on close, and m_window, a QPointer, goes null when it does. The event
 * filter turns a plain F1 into open at the section helpsections finds for the focused widget.
 */
#include "shell/helpkey.h"

#include "shell/helpsections.h"
#include "shell/helpwindow.h"

#include <QApplication>
#include <QDir>
#include <QKeyEvent>

HelpKey::HelpKey(const QString& dataFolder, QObject* parent)
    : QObject(parent), m_helpFile(QDir(dataFolder).filePath(fileName())) {}

QString HelpKey::fileName() {
    return QStringLiteral("Hemlun软件帮助.html");
}

HelpWindow* HelpKey::open(QWidget* owner, const QString& section) {
    if (m_window)
        m_window->close();
    auto* help = new HelpWindow(m_helpFile, owner ? owner->window() : QApplication::activeWindow());
    help->setAttribute(Qt::WA_DeleteOnClose);
    const QWidget* modal = QApplication::activeModalWidget();
    help->setWindowModality(modal && modal != help ? Qt::ApplicationModal : Qt::NonModal);
    help->show();
    help->showSection(section);
    m_window = help;
    return help;
}

bool HelpKey::eventFilter(QObject* watched, QEvent* event) {
    // Only F1 with no modifier is taken; Shift+F1, Ctrl+F1 and every other key pass through
    // untouched.
    if (event->type() != QEvent::KeyPress || static_cast<QKeyEvent*>(event)->key() != Qt::Key_F1 ||
        static_cast<QKeyEvent*>(event)->modifiers() != Qt::NoModifier)
        return false;
    auto* widget = qobject_cast<QWidget*>(watched);
    if (!widget)
        return false;
    // F1 inside the help window itself leaves it where it is.
    if (m_window && widget->window() == m_window)
        return true;
    // The focus widget picks the section when there is one; the widget that got the key is the
    // fallback.
    QWidget* focus = QApplication::focusWidget() ? QApplication::focusWidget() : widget;
    open(focus, helpsections::sectionFor(focus));
    return true;
}
