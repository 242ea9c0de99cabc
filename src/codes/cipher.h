#pragma once

#include <QString>
#include <QStringList>

namespace hemlun {

class RandomSource;

// The two layouts of the cipher area, named after their number of characters.
enum class CipherVersion { V84 = 84, V108 = 108 };

// The version of an invoice from its stored 版本号: a number other than 84 is the 108 layout;
// 84, and any text that is not a number (the empty text of an older or imported row included), is
// the 84 layout. The main window shows an invoice in this version and every print path prints it
// in the same one.
CipherVersion cipherVersionOf(const QString& storedVersion);

// The symbols of the cipher area.
QString cipherAlphabet(); // "0123456789/*-+<>"

int cipherLineLength(CipherVersion version); // 21 or 27

// One character of `alphabet` picked by the next value of `source`; empty (and no value drawn)
// for an empty alphabet.
QString randomCharacter(const QString& alphabet, RandomSource& source);

// Four lines of random symbols (密码区1 … 密码区4). Reseeds the source, discards one value, then
// draws position by position, line 1 to line 4 at each position. In the 84 layout positions 18
// and 19 of line 4 are ">" and take no value from the source.
QStringList generateCipher(CipherVersion version, RandomSource& source);

// Twenty random decimal digits (校验码); reseeds the source, then draws one value per digit.
QString generateCheckCode(RandomSource& source);

} // namespace hemlun
