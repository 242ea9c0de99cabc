#pragma once

// What every window owes the operator, checked on a window as it is shown: no key that two controls
// answer, an accessible name on every input, and a size that fits a laptop's screen.

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAbstractSpinBox>
#include <QAccessible>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QHeaderView>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QMap>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QScrollArea>
#include <QShortcut>
#include <QTabBar>
#include <QTextEdit>

namespace windowrules {

inline QString nameOf(const QObject* o) {
    if (!o->objectName().isEmpty())
        return o->objectName();
    if (auto* b = qobject_cast<const QAbstractButton*>(o))
        return b->text();
    if (auto* a = qobject_cast<const QAction*>(o))
        return a->text();
    return QString::fromLatin1(o->metaObject()->className());
}

// Whether `w` is shown as part of `window` (and not of a window inside it).
inline bool shownIn(const QWidget* w, const QWidget* window) {
    return w->window() == window && w->isVisibleTo(window);
}

// The Alt+letter mnemonics and the shortcuts of `window` that more than one control answers, as
// "Alt+D: 删除发票, backup".
inline QStringList clashingKeys(QWidget* window) {
    QMap<QString, QStringList> owners;
    auto add = [&](const QKeySequence& key, const QObject* owner) {
        if (!key.isEmpty())
            owners[key.toString(QKeySequence::PortableText)] << nameOf(owner);
    };
    for (QWidget* w : window->findChildren<QWidget*>()) {
        if (!shownIn(w, window))
            continue;
        if (auto* b = qobject_cast<QAbstractButton*>(w)) {
            // A button's shortcut is its mnemonic unless set apart from its text.
            const QKeySequence mnemonic = QKeySequence::mnemonic(b->text());
            add(mnemonic, b);
            if (b->shortcut() != mnemonic)
                add(b->shortcut(), b);
        } else if (auto* l = qobject_cast<QLabel*>(w); l && l->buddy()) {
            add(QKeySequence::mnemonic(l->text()), l->buddy());
        } else if (auto* tabs = qobject_cast<QTabBar*>(w)) {
            for (int i = 0; i < tabs->count(); ++i)
                add(QKeySequence::mnemonic(tabs->tabText(i)), tabs);
        } else if (auto* bar = qobject_cast<QMenuBar*>(w)) {
            for (QAction* a : bar->actions())
                add(QKeySequence::mnemonic(a->text()), a);
        }
    }
    for (QAction* a : window->findChildren<QAction*>()) {
        for (const QKeySequence& key : a->shortcuts())
            add(key, a);
    }
    for (QShortcut* s : window->findChildren<QShortcut*>()) {
        if (s->isEnabled())
            add(s->key(), s);
    }
    QStringList clashes;
    for (auto it = owners.cbegin(); it != owners.cend(); ++it) {
        if (it.value().size() > 1)
            clashes << it.key() + QStringLiteral(": ") + it.value().join(QStringLiteral(", "));
    }
    return clashes;
}

// The inputs of `window` that a screen reader could not name.
inline QStringList unnamedInputs(QWidget* window) {
    QStringList unnamed;
    for (QWidget* w : window->findChildren<QWidget*>()) {
        if (!shownIn(w, window) || qobject_cast<QHeaderView*>(w))
            continue;
        // The editor inside a combo box or spin box is named with its owner.
        if (qobject_cast<QLineEdit*>(w) &&
            (qobject_cast<QComboBox*>(w->parentWidget()) || qobject_cast<QAbstractSpinBox*>(w->parentWidget())))
            continue;
        const bool input = qobject_cast<QLineEdit*>(w) || qobject_cast<QComboBox*>(w) ||
                           qobject_cast<QAbstractSpinBox*>(w) || qobject_cast<QTextEdit*>(w) ||
                           qobject_cast<QPlainTextEdit*>(w) || qobject_cast<QAbstractItemView*>(w);
        if (!input)
            continue;
        QAccessibleInterface* a = QAccessible::queryAccessibleInterface(w);
        if (!a || a->text(QAccessible::Name).trimmed().isEmpty())
            unnamed << nameOf(w);
    }
    return unnamed;
}

// The wrapped texts of `window` cut off at the bottom: shown lower than their lines need.
inline QStringList clippedTexts(QWidget* window) {
    QStringList clipped;
    for (QLabel* l : window->findChildren<QLabel*>()) {
        if (!shownIn(l, window) || !l->wordWrap() || l->text().isEmpty())
            continue;
        const int needed = l->heightForWidth(l->width());
        if (needed > l->height())
            clipped << QStringLiteral("%1: %2 of %3 px").arg(nameOf(l)).arg(l->height()).arg(needed);
    }
    return clipped;
}

// A screen of `width`×`height` device pixels at `scale`, less a task bar of 40 pixels, in the
// logical pixels the windows are laid out in.
inline QSize availableArea(int width, int height, double scale) {
    return QSize(int(width / scale), int((height - 40) / scale));
}

// Room a window manager's frame takes around a window: the title bar above, a border each side.
inline constexpr int kTitleBar = 32;
inline constexpr int kBorder = 2;

// What keeps `window` from fitting `area`: a minimum larger than the area, or a button outside the
// window (or outside the scroll area that holds it) once the window is made as large as the area.
inline QStringList unfitting(QWidget* window, QSize area) {
    QStringList problems;
    const QSize room(area.width() - 2 * kBorder, area.height() - kTitleBar - kBorder);
    QSize minimum = window->minimumSize();
    if (window->layout() && window->layout()->sizeConstraint() != QLayout::SetNoConstraint)
        minimum = minimum.expandedTo(window->minimumSizeHint());
    if (minimum.width() > room.width() || minimum.height() > room.height())
        problems << QStringLiteral("%1: at least %2×%3, room %4×%5")
                        .arg(nameOf(window))
                        .arg(minimum.width())
                        .arg(minimum.height())
                        .arg(room.width())
                        .arg(room.height());
    const QSize before = window->size();
    window->resize(window->size().boundedTo(room));
    QApplication::processEvents();
    for (QAbstractButton* b : window->findChildren<QAbstractButton*>()) {
        if (!shownIn(b, window) || b->inherits("QToolBarExtension"))
            continue;
        // Inside a scroll area the button is reached by scrolling down, never sideways: it must lie
        // within what scrolls, and within the width shown.
        QWidget* within = window;
        int shownWidth = window->width();
        for (QWidget* p = b->parentWidget(); p && p != window; p = p->parentWidget()) {
            if (auto* scroll = qobject_cast<QScrollArea*>(p); scroll && scroll->widget()) {
                within = scroll->widget();
                shownWidth = scroll->viewport()->width();
                break;
            }
        }
        const QRect shown(b->mapTo(within, QPoint(0, 0)), b->size());
        if (!within->rect().contains(shown) || shown.right() >= shownWidth)
            problems << QStringLiteral("%1: button %2 outside at %3×%4")
                            .arg(nameOf(window), nameOf(b))
                            .arg(room.width())
                            .arg(room.height());
    }
    window->resize(before);
    return problems;
}

} // namespace windowrules
