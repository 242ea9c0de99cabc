#include "workbench/numberproposal.h"

QString proposeNextInvoiceNumber(const QString& lastNumber) {
    const QString digits = lastNumber.trimmed();
    if (digits.isEmpty())
        return QString();
    for (const QChar c : digits) {
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return QString();
    }
    // Added as text, digit by digit, so a number of any length carries correctly.
    QString next = digits;
    int i = next.size() - 1;
    for (; i >= 0; --i) {
        if (next[i] == QLatin1Char('9')) {
            next[i] = QLatin1Char('0');
        } else {
            next[i] = QChar(next[i].unicode() + 1);
            break;
        }
    }
    if (i < 0)
        next.prepend(QLatin1Char('1'));
    // The value counts, not the zeros it was written with: the result has eight digits or more.
    while (next.size() > 1 && next.startsWith(QLatin1Char('0')))
        next.remove(0, 1);
    return next.rightJustified(8, QLatin1Char('0'));
}
