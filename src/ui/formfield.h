#pragma once

#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>

// A text field on a form, named by the system's control name so tests and readers find it.
inline QLineEdit* addFormField(QFormLayout* form, const QString& objectName, const QString& label) {
    auto* field = new QLineEdit;
    field->setObjectName(objectName);
    auto* caption = new QLabel(label);
    caption->setBuddy(field);
    form->addRow(caption, field);
    return field;
}

// A field that shows a result: read-only, and out of the tab order so that Tab goes from input to
// input; a click still selects its text for copying.
inline void makeResultField(QLineEdit* field) {
    field->setReadOnly(true);
    field->setFocusPolicy(Qt::ClickFocus);
}

// A hidden text field that carries a key, as the system's windows keep one.
inline QLineEdit* addHiddenField(QWidget* parent, const QString& objectName) {
    auto* field = new QLineEdit(parent);
    field->setObjectName(objectName);
    field->hide();
    return field;
}
