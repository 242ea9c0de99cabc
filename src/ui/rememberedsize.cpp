#include "ui/rememberedsize.h"

#include <QEvent>
#include <QScreen>
#include <QSettings>
#include <QWidget>

void RememberedSize::attach(QWidget* window, const QString& settingsFile, const QString& key) {
    if (settingsFile.isEmpty())
        return;
    auto* remembered = new RememberedSize(window, settingsFile, key);
    window->installEventFilter(remembered);
    // The size saved, else the window's first size; either no larger than the screen, which at a
    // high scale factor (125 % on 1366×768 leaves 1093×614) can be smaller than the first size.
    const QSize saved = QSettings(settingsFile, QSettings::IniFormat).value(key).toSize();
    QSize room = saved.isValid() ? saved : window->size();
    if (const QScreen* screen = window->screen())
        room = room.boundedTo(screen->availableSize());
    window->resize(room.expandedTo(window->minimumSize()));
}

RememberedSize::RememberedSize(QWidget* window, QString settingsFile, QString key)
    : QObject(window), m_window(window), m_settingsFile(std::move(settingsFile)), m_key(std::move(key)) {}

bool RememberedSize::eventFilter(QObject* watched, QEvent* event) {
    if (watched == m_window && (event->type() == QEvent::Close || event->type() == QEvent::Hide))
        save();
    return QObject::eventFilter(watched, event);
}

void RememberedSize::save() const {
    // A maximised window keeps the size it returns to.
    const QSize size = m_window->isMaximized() ? m_window->normalGeometry().size() : m_window->size();
    if (size.isValid())
        QSettings(m_settingsFile, QSettings::IniFormat).setValue(m_key, size);
}
