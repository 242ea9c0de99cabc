#pragma once

#include <QList>
#include <QString>

class QLineEdit;
class QWidget;

struct RequiredField {
    QLineEdit* field;
    QString message;
};

// The add checks of the party windows, in the order given. The first empty field shows its message
// (OK button, no icon, the application's title), takes a single blank, which is how a party value
// meant to be empty is stored, and gets the focus. False when a field was empty; pressing save again
// passes that field.
bool fillFirstEmpty(QWidget* parent, const QList<RequiredField>& fields);
