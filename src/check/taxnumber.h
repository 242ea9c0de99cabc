#pragma once

#include <QString>

// The taxpayer identification number (纳税人识别号) of a buyer or a seller. An 18-character number
// is a unified social credit code and carries a check character; the older taxpayer numbers of 15,
// 17 or 20 characters carry none and are only checked for their characters.
namespace taxnumber {

enum class Problem {
    None,              // empty, or a number that passes
    WrongLength,       // not 15, 17, 18 or 20 characters
    ForbiddenCode,     // 18 characters, one of them outside the code's set (I, O, Z, S, V, lower case …)
    NotDigitsCapitals, // 15, 17 or 20 characters, not all digits and capital letters
    WrongCheck,        // 18 characters of the code's set whose last one does not match the other 17
};

// Blanks around the number are set aside: the party windows ask for a blank where there is no
// number, so a number of blanks is empty and passes.
Problem check(const QString& number);

// The check character the first 17 characters of a unified social credit code call for, or a null
// QChar when one of them is outside the code's set.
QChar checkCharacter(const QString& first17);

// What the party windows and the import preview show when a number fails; they warn, never refuse.
inline const QString kWarning = QStringLiteral("纳税人识别号校验位不正确，请核对");

// The reason a number fails, for the data check: "校验位不正确", "为16位，应为15、17、18或20位" …
QString problemText(Problem problem, const QString& number);

} // namespace taxnumber
