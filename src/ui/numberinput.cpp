#include "ui/numberinput.h"

#include <QLineEdit>

QString asciiNumberText(QString text) {
    for (QChar& c : text) {
        const char16_t u = c.unicode();
        if (u >= u'０' && u <= u'９')
            c = QChar(u'0' + (u - u'０'));
        else if (u == u'．' || u == u'。')
            c = QLatin1Char('.');
        else if (u == u'－' || u == u'−')
            c = QLatin1Char('-');
        else if (u == u'＋')
            c = QLatin1Char('+');
    }
    return text;
}

QValidator::State AsciiNumberValidator::validate(QString& input, int&) const {
    // One character for one, so the cursor stays where it was.
    input = asciiNumberText(input);
    return Acceptable;
}

QValidator::State DigitsValidator::validate(QString& input, int&) const {
    const QString converted = asciiNumberText(input);
    for (const QChar c : converted)
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return Invalid;
    input = converted;
    return Acceptable;
}

void acceptFullWidthNumbers(QLineEdit* field) {
    field->setValidator(new AsciiNumberValidator(field));
}
