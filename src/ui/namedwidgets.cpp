/*
 * Each factory builds one control, sets its objectName and returns it with no owner when no parent
 * is given.
 */
#include "ui/namedwidgets.h"

#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

namespace named {

QPushButton* button(const QString& name, const QString& caption, QWidget* parent) {
    auto* b = new QPushButton(caption, parent);
    b->setObjectName(name);
    // An auto-default button in a dialog becomes the default on focus and takes Enter; with it
    // off, Enter stays with the focused widget.
    b->setAutoDefault(false);
    return b;
}

QLineEdit* field(const QString& name, QWidget* parent) {
    auto* f = new QLineEdit(parent);
    f->setObjectName(name);
    return f;
}

QRadioButton* option(const QString& name, const QString& caption, QWidget* parent) {
    auto* r = new QRadioButton(caption, parent);
    r->setObjectName(name);
    return r;
}

QLabel* label(const QString& name, const QString& text, QWidget* parent) {
    auto* l = new QLabel(text, parent);
    l->setObjectName(name);
    return l;
}

QGroupBox* group(const QString& name, const QString& title, QWidget* parent) {
    auto* g = new QGroupBox(title, parent);
    // An empty name leaves objectName as Qt set it.
    if (!name.isEmpty())
        g->setObjectName(name);
    return g;
}

} // namespace named
