/*
 * Produces the random cipher area and check code of an invoice. The stored version picks the
 * layout, and the layout fixes the line length. Both generators reseed the RandomSource, then draw
 * characters one by one through randomCharacter, which maps one unit value onto a position of an
 * alphabet.
 */
#include "codes/cipher.h"

#include "base/numbertext.h"
#include "codes/randomsource.h"

#include <cmath>

namespace hemlun {

namespace {
constexpr int kCipherLines = 4;
constexpr int kCheckCodeLength = 20;
} // namespace

QString cipherAlphabet() {
    return QStringLiteral("0123456789/*-+<>");
}

CipherVersion cipherVersionOf(const QString& storedVersion) {
    bool numeric = false;
    const double value = toNumber(storedVersion, &numeric);
    // "108" or "200" give V108; "84", an empty text or any non-number give V84.
    return numeric && value != 84 ? CipherVersion::V108 : CipherVersion::V84;
}

int cipherLineLength(CipherVersion version) {
    return version == CipherVersion::V84 ? 21 : 27;
}

QString randomCharacter(const QString& alphabet, RandomSource& source) {
    if (alphabet.isEmpty())
        return QString();
    const auto length = alphabet.size();
    // For example, 0.5 on the 16 symbols gives floor(8.0) = 8, which is '8'.
    auto index = static_cast<qsizetype>(std::floor(source.nextUnit() * static_cast<double>(length)));
    // A scripted source may hand out values outside [0, 1); keep them on the alphabet.
    index = qBound<qsizetype>(0, index, length - 1);
    return alphabet.mid(index, 1);
}

QStringList generateCipher(CipherVersion version, RandomSource& source) {
    const QString alphabet = cipherAlphabet();
    const int length = cipherLineLength(version);
    source.reseedFromClock();
    // One value is drawn and thrown away before the first character, so a scripted source's first
    // value never reaches the output.
    source.nextUnit();

    QStringList lines(kCipherLines);
    for (int position = 1; position <= length; ++position) {
        for (int line = 0; line < kCipherLines; ++line) {
            const bool fixedMark =
                version == CipherVersion::V84 && line == 3 && (position == 18 || position == 19);
            lines[line] += fixedMark ? QStringLiteral(">") : randomCharacter(alphabet, source);
        }
    }
    return lines;
}

QString generateCheckCode(RandomSource& source) {
    const QString digits = QStringLiteral("0123456789");
    source.reseedFromClock();
    QString code;
    for (int i = 0; i < kCheckCodeLength; ++i)
        code += randomCharacter(digits, source);
    return code;
}

} // namespace hemlun
