#pragma once

#include <QKeyEvent>
#include <QObject>
#include <functional>

// Runs a handler when a key is released in a field. The release comes after the key has changed
// the text, so the handler sees the text including that key. Keys that only move between fields
// or close the window arrive at the field they land in; they do not count as typing there.
class KeyUpFilter : public QObject {
public:
    KeyUpFilter(QObject* field, std::function<void()> handler)
        : QObject(field), m_handler(std::move(handler)) {
        field->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::KeyRelease) {
            auto* key = static_cast<QKeyEvent*>(event);
            if (!key->isAutoRepeat() && !isNavigationOrModifier(key->key()))
                m_handler();
        }
        return false;
    }

private:
    static bool isNavigationOrModifier(int key) {
        switch (key) {
        case Qt::Key_Tab:
        case Qt::Key_Backtab:
        case Qt::Key_Return:
        case Qt::Key_Enter:
        case Qt::Key_Escape:
        case Qt::Key_Shift:
        case Qt::Key_Control:
        case Qt::Key_Alt:
        case Qt::Key_Meta:
        case Qt::Key_AltGr:
            return true;
        default:
            return false;
        }
    }

    std::function<void()> m_handler;
};

inline void onKeyUp(QObject* field, std::function<void()> handler) {
    new KeyUpFilter(field, std::move(handler));
}
