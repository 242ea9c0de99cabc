#pragma once

#include <QLineEdit>

// A password field whose typed characters show as "*", whatever the platform style would draw.
// Polished first: under a skin, a field's own sheet set before the skin reaches it would lose the
// character again.
inline QLineEdit* makePasswordField(QWidget* parent, const QString& name) {
    auto* field = new QLineEdit(parent);
    field->setObjectName(name);
    field->setEchoMode(QLineEdit::Password);
    field->ensurePolished();
    field->setStyleSheet(QStringLiteral("QLineEdit { lineedit-password-character: 42; }"));
    return field;
}
