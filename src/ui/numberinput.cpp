/*
 * Two validators that rewrite full-width number characters to ASCII as text enters a field.
 */
#include "ui/numberinput.h"

#include <QLineEdit>

QValidator::State AsciiNumberValidator::validate(QString& input, int&) const {
    // One character for one, so the cursor stays where it was.
    input = hemlun::asciiNumberText(input);
    return Acceptable;
}

QValidator::State DigitsValidator::validate(QString& input, int&) const {
    const QString converted = hemlun::asciiNumberText(input);
    // For example, "１２a" converts to "12a"; the 'a' makes it Invalid, and the field keeps its old
    // text. Empty text is Acceptable.
    for (const QChar c : converted)
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return Invalid;
    input = converted;
    return Acceptable;
}

void acceptFullWidthNumbers(QLineEdit* field) {
    field->setValidator(new AsciiNumberValidator(field));
}
