/*
 * Checks taxpayer identification numbers. An 18-character number is treated as a unified social
 * credit code: each character must belong to a 31-character set, and the last one must equal a
 * weighted sum modulo 31 of the first 17. Numbers of 15, 17 or 20 characters are only checked for
 * digits and capital letters. problemText turns a Problem into its message and searches the number
 * again to name the offending character.
 */
#include "check/taxnumber.h"

#include <array>

namespace taxnumber {
namespace {

// GB 32100-2015: the 31 characters of the code in the order of their values; I, O, S, V and Z are
// left out so that none is taken for another.
constexpr char kCharacters[] = "0123456789ABCDEFGHJKLMNPQRTUWXY";
constexpr int kBase = 31;
// 3^i modulo 31, for the 17 characters before the check character.
constexpr std::array<int, 17> kWeights = {1, 3, 9, 27, 19, 26, 16, 17, 20, 29, 25, 13, 8, 24, 10, 30, 28};

// The index in kCharacters is the value. Anything outside the set gives -1, lower case included.
int valueOf(QChar c) {
    for (int v = 0; v < kBase; ++v) {
        if (c == QLatin1Char(kCharacters[v]))
            return v;
    }
    return -1;
}

// A to Z here includes I, O, S, V and Z, which the older numbers may contain.
bool digitsAndCapitals(const QString& text) {
    for (QChar c : text) {
        const bool digit = c >= QLatin1Char('0') && c <= QLatin1Char('9');
        const bool capital = c >= QLatin1Char('A') && c <= QLatin1Char('Z');
        if (!digit && !capital)
            return false;
    }
    return true;
}

} // namespace

QChar checkCharacter(const QString& first17) {
    // A wrong length gives a null QChar, just as a character outside the set does.
    if (first17.size() != int(kWeights.size()))
        return QChar();
    int sum = 0;
    for (int i = 0; i < first17.size(); ++i) {
        const int v = valueOf(first17.at(i));
        if (v < 0)
            return QChar();
        sum += v * kWeights[i];
    }
    // The outer modulo maps a sum divisible by 31 to '0' instead of index 31. For example, sum %
    // 31 = 5 gives (31 − 5) % 31 = 26, which is 'T'.
    return QLatin1Char(kCharacters[(kBase - sum % kBase) % kBase]);
}

Problem check(const QString& number) {
    // Only blanks trim to an empty number, which passes.
    const QString n = number.trimmed();
    switch (n.size()) {
    case 0:
        return Problem::None;
    case 18: {
        for (QChar c : n) {
            if (valueOf(c) < 0)
                return Problem::ForbiddenCode;
        }
        // Every character was checked above, so checkCharacter cannot return null here.
        return checkCharacter(n.left(17)) == n.at(17) ? Problem::None : Problem::WrongCheck;
    }
    case 15:
    case 17:
    case 20:
        return digitsAndCapitals(n) ? Problem::None : Problem::NotDigitsCapitals;
    default:
        return Problem::WrongLength;
    }
}

QString problemText(Problem problem, const QString& number) {
    const QString n = number.trimmed();
    switch (problem) {
    case Problem::None:
        break;
    case Problem::WrongLength:
        return QStringLiteral("为%1位，应为15、17、18或20位").arg(n.size());
    case Problem::ForbiddenCode:
        // Names the first character outside the set. If there is none, it falls through to empty
        // text.
        for (QChar c : n) {
            if (valueOf(c) < 0)
                return QStringLiteral("含有统一社会信用代码不用的字符“%1”").arg(c);
        }
        break;
    case Problem::NotDigitsCapitals:
        return QStringLiteral("只能由数字和大写字母组成");
    case Problem::WrongCheck:
        return QStringLiteral("校验位不正确");
    }
    return QString();
}

} // namespace taxnumber
