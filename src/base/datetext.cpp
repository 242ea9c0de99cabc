/*
 * Reads and checks invoice dates. parseInvoiceDate accepts three written forms through one regular
 * expression, and storedInvoiceDate uses it to normalise text for storage. isStoredDateForm checks
 * the stored form straight from UTF-8 bytes without building a QString.
 */
#include "base/datetext.h"

#include <QRegularExpression>

namespace hemlun {

QDate parseInvoiceDate(const QString& text) {
    // The year is always group 1, and one alternative fills groups 2–3 (dashes), 4–5 (slashes) or
    // 6–7 (年月日).
    static const QRegularExpression form(QStringLiteral(
        "^(\\d{4})(?:-(\\d{1,2})-(\\d{1,2})|/(\\d{1,2})/(\\d{1,2})|年(\\d{1,2})月(\\d{1,2})日)$"));
    const QRegularExpressionMatch match = form.match(text.trimmed());
    if (!match.hasMatch())
        return QDate();
    // Takes the first month group that captured: "2024/3/5" fills groups 4 and 5, giving
    // 2024-03-05. QDate makes an invalid date for a day such as 30 February.
    for (int group = 2; group <= 6; group += 2) {
        if (match.capturedLength(group) > 0)
            return QDate(match.captured(1).toInt(), match.captured(group).toInt(),
                         match.captured(group + 1).toInt());
    }
    return QDate();
}

QString storedInvoiceDate(const QString& text) {
    const QDate date = parseInvoiceDate(text);
    return date.isValid() ? date.toString(Qt::ISODate) : text;
}

bool isStoredDateForm(std::string_view text) {
    if (text.size() != 10 || text[4] != '-' || text[7] != '-')
        return false;
    int parts[3] = {0, 0, 0};
    // The dashes at 4 and 7 move on to the next part, and every other byte must be a digit:
    // "2024-03-05" gives parts 2024, 3 and 5.
    for (size_t i = 0, part = 0; i < text.size(); ++i) {
        if (i == 4 || i == 7) {
            ++part;
            continue;
        }
        if (text[i] < '0' || text[i] > '9')
            return false;
        parts[part] = parts[part] * 10 + (text[i] - '0');
    }
    // QDate refuses 2023-02-29 or month 00, keeping this in step with parseInvoiceDate.
    return QDate(parts[0], parts[1], parts[2]).isValid();
}

} // namespace hemlun
