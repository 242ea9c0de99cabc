#pragma once

#include <QString>
#include <QStringList>

namespace hemlun {

class RandomSource;

// The two layouts of the cipher area, named after their number of characters.
enum class CipherVersion { V84 = 84, V108 = 108 };

// The symbols of the cipher area.
QString cipherAlphabet(); // "0123456789/*-+<>"

int cipherLineLength(CipherVersion version); // 21 or 27

// One character of `alphabet` picked by the next value of `source`; empty (and no value drawn)
// for an empty alphabet.
QString RandomChar(const QString& alphabet, RandomSource& source);

// Four lines of random symbols (密码区1 … 密码区4). Reseeds the source, discards one value, then
// draws position by position, line 1 to line 4 at each position. In the 84 layout positions 18
// and 19 of line 4 are ">" and take no value from the source.
QStringList generateCipher(CipherVersion version, RandomSource& source);

// Twenty random decimal digits (校验码); reseeds the source, then draws one value per digit.
QString generateCheckCode(RandomSource& source);

} // namespace hemlun
