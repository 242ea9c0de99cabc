#include "workbench/storeddate.h"

#include <QStringList>

QDate readStoredDate(const QString& text) {
    // "M" and "d" take one or two digits, so these also read "2026-03-01" and "2026/03/01".
    static const QStringList forms = {QStringLiteral("yyyy-M-d"), QStringLiteral("yyyy/M/d"),
                                      QStringLiteral("yyyy年M月d日")};
    const QString trimmed = text.trimmed();
    for (const QString& form : forms) {
        if (const QDate date = QDate::fromString(trimmed, form); date.isValid())
            return date;
    }
    return QDate();
}
