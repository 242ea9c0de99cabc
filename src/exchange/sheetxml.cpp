/*
 * Turns cell values into SpreadsheetML text appended straight to a caller's byte buffer: column
 * letters, stated widths, day numbers, numbers, and character data escaped so it reads back as
 * written. Text comes as UTF-16 or as raw UTF-8 bytes. Both appendText overloads escape the same
 * characters through needsHexForm, startsHexForm and appendHexForm, and the UTF-8 one checks
 * multi-byte sequences with sequenceAt instead of converting the text. Nothing is kept between
 * calls.
 */
#include "exchange/sheetxml.h"

#include <charconv>
#include <cmath>

namespace sheetxml {

QByteArray columnLetters(int column) {
    QByteArray letters;
    // The letters count from 1 with no zero digit, so n runs one above the column. Column 27 gives
    // n = 28 and 'B' from 27 % 26; then n = 27 / 26 = 1 gives 'A', making "AB". A negative column
    // gives no letters.
    for (int n = column + 1; n > 0; n = (n - 1) / 26)
        letters.prepend(char('A' + (n - 1) % 26));
    return letters;
}

double fileWidth(double characters) {
    // Calibri 11: digits 7 pixels wide, 5 pixels of padding; the file keeps 1/256 of a character.
    constexpr double kDigit = 7;
    constexpr int kPadding = 5;
    // Under one character the padding scales with the width; from one character up it is added
    // whole. So 10 characters make 70 + 5 = 75 pixels, and 0.5 makes int(6.5) = 6.
    const int pixels = characters < 1 ? int(characters * (kDigit + kPadding) + 0.5)
                                      : int(characters * kDigit + 0.5) + kPadding;
    // Back to characters, cut down to a whole 1/256: 75 / 7 × 256 = 2742.86 is kept as 2742, so 10
    // characters give 10.7109375.
    return double(int(pixels / kDigit * 256)) / 256;
}

namespace {

char16_t unitOf(QChar c) {
    return c.unicode();
}
char16_t unitOf(char c) {
    return char16_t(uchar(c));
}

// Shared by both isPlainDecimal overloads, with unitOf giving one char16_t per position. Empty
// text, a lone "-", "1.", ".5" and "1e5" are all refused.
template <typename Text> bool plainDecimal(Text text) {
    qsizetype i = 0;
    const qsizetype n = text.size();
    const auto at = [&](qsizetype k) { return unitOf(text[k]); };
    if (i < n && at(i) == u'-')
        ++i;
    const qsizetype first = i;
    while (i < n && at(i) >= u'0' && at(i) <= u'9')
        ++i;
    const qsizetype digits = i - first;
    // At least one integer digit is needed, and a zero may lead only when it stands alone: "0" and
    // "0.5" pass, "05" does not.
    if (digits == 0 || (digits > 1 && at(first) == u'0'))
        return false;
    if (i == n)
        return true;
    if (at(i) != u'.')
        return false;
    const qsizetype point = ++i;
    while (i < n && at(i) >= u'0' && at(i) <= u'9')
        ++i;
    return i == n && i > point;
}

} // namespace

bool isPlainDecimal(QStringView text) {
    return plainDecimal(text);
}

bool isPlainDecimal(QByteArrayView text) {
    return plainDecimal(text);
}

int serialOf(const QDate& date) {
    static const QDate march1900(1900, 3, 1);
    // An invalid date also gives 0. Worked: 1900-01-01 is 1 day after 1899-12-31 and 1900-02-28 is
    // 59. 1900-03-01, counted from 1899-12-30, is 61, which leaves 60 for the day that never was.
    if (!date.isValid() || date.year() < 1900)
        return 0;
    // Excel counts a 29 February 1900 that never was: days from then on are one further.
    return int(date < march1900 ? QDate(1899, 12, 31).daysTo(date) : QDate(1899, 12, 30).daysTo(date));
}

namespace {

// Characters XML 1.0 cannot hold, and the carriage return, which a reader would turn into a line feed.
bool needsHexForm(char16_t c) {
    // Tab and line feed pass; every other unit below 0x20 and the noncharacters U+FFFE and U+FFFF
    // take the hex form.
    return (c < 0x20 && c != u'\t' && c != u'\n') || c == 0xFFFE || c == 0xFFFF;
}

bool isHex(char16_t c) {
    return (c >= u'0' && c <= u'9') || (c >= u'A' && c <= u'F') || (c >= u'a' && c <= u'f');
}

// "_xHHHH_" starting at `i`: a form a reader would decode.
bool startsHexForm(QStringView text, qsizetype i) {
    if (i + 7 > text.size() || text[i + 1] != u'x' || text[i + 6] != u'_')
        return false;
    for (qsizetype k = i + 2; k < i + 6; ++k)
        if (!isHex(text[k].unicode()))
            return false;
    return true;
}

void appendHexForm(QByteArray& out, char16_t c) {
    static const char digits[] = "0123456789ABCDEF";
    const char form[] = {
        '_', 'x', digits[(c >> 12) & 0xF], digits[(c >> 8) & 0xF], digits[(c >> 4) & 0xF], digits[c & 0xF],
        '_'};
    out.append(form, sizeof form);
}

// One UTF-16 unit or pair as UTF-8; a lone surrogate becomes U+FFFD.
void appendUtf8(QByteArray& out, char32_t c) {
    if (c < 0x80) {
        out.append(char(c));
    } else if (c < 0x800) {
        const char bytes[] = {char(0xC0 | (c >> 6)), char(0x80 | (c & 0x3F))};
        out.append(bytes, 2);
    } else if (c < 0x10000) {
        const char bytes[] = {char(0xE0 | (c >> 12)), char(0x80 | ((c >> 6) & 0x3F)),
                              char(0x80 | (c & 0x3F))};
        out.append(bytes, 3);
    } else {
        const char bytes[] = {char(0xF0 | (c >> 18)), char(0x80 | ((c >> 12) & 0x3F)),
                              char(0x80 | ((c >> 6) & 0x3F)), char(0x80 | (c & 0x3F))};
        out.append(bytes, 4);
    }
}

// Whether a text needs more than UTF-8 encoding: most need none, and are encoded in one go.
bool needsCare(QStringView text) {
    for (const QChar ch : text) {
        const char16_t c = ch.unicode();
        // An underscore alone leaves the fast path, since only the loop in appendText can tell
        // whether it starts an _xHHHH_ form.
        if (c < 0x20 || c == u'&' || c == u'<' || c == u'>' || c == u'_' || QChar::isSurrogate(c) ||
            c >= 0xFFFE)
            return true;
    }
    return false;
}

} // namespace

void appendText(QByteArray& out, QStringView text) {
    if (!needsCare(text)) {
        out.append(text.toUtf8());
        return;
    }
    const qsizetype n = text.size();
    for (qsizetype i = 0; i < n; ++i) {
        const char16_t c = text[i].unicode();
        switch (c) {
        case u'&':
            out.append("&amp;", 5);
            continue;
        case u'<':
            out.append("&lt;", 4);
            continue;
        case u'>':
            out.append("&gt;", 4);
            continue;
        case u'_':
            // A literal "_x0041_" is written as "_x005F_x0041_": a reader turns _x005F_ back into
            // the underscore and keeps the rest as text.
            if (startsHexForm(text, i))
                out.append("_x005F_", 7);
            else
                out.append('_');
            continue;
        default:
            break;
        }
        // U+FFFE and U+FFFF are not surrogates, so testing needsHexForm first sends them to the
        // hex form. A proper surrogate pair becomes one four-byte character, and the low unit is
        // skipped.
        if (c < 0x80 && !needsHexForm(c)) {
            out.append(char(c));
        } else if (needsHexForm(c)) {
            appendHexForm(out, c);
        } else if (QChar::isHighSurrogate(c) && i + 1 < n && QChar::isLowSurrogate(text[i + 1].unicode())) {
            appendUtf8(out, QChar::surrogateToUcs4(c, text[i + 1].unicode()));
            ++i;
        } else if (QChar::isSurrogate(c)) {
            appendUtf8(out, 0xFFFD);
        } else {
            appendUtf8(out, c);
        }
    }
}

namespace {

// The length and code point of the UTF-8 sequence at p (before end); 0 when it is no well-formed
// sequence (a stray byte, an overlong form, a surrogate, past U+10FFFF or cut short).
int sequenceAt(const uchar* p, const uchar* end, char32_t& c) {
    const uchar b = p[0];
    int n;
    if (b < 0x80) {
        c = b;
        return 1;
    } else if (b >= 0xC2 && b <= 0xDF) {
        n = 2;
        c = b & 0x1F;
    } else if (b >= 0xE0 && b <= 0xEF) {
        n = 3;
        c = b & 0x0F;
    } else if (b >= 0xF0 && b <= 0xF4) {
        n = 4;
        c = b & 0x07;
    } else {
        return 0;
    }
    if (end - p < n)
        return 0;
    for (int i = 1; i < n; ++i) {
        if ((p[i] & 0xC0) != 0x80)
            return 0;
        c = (c << 6) | (p[i] & 0x3F);
    }
    // Overlong and out-of-range forms are caught after decoding: E0 80 80 decodes to 0, ED A0 80
    // to U+D800 and F4 90 80 80 to U+110000, and all are refused.
    if ((n == 3 && (c < 0x800 || (c >= 0xD800 && c <= 0xDFFF))) || (n == 4 && (c < 0x10000 || c > 0x10FFFF)))
        return 0;
    return n;
}

// The last code point of well-formed UTF-8 text, or U+FFFD.
char32_t lastCodePoint(const uchar* begin, const uchar* end) {
    const uchar* last = end - 1;
    // Steps back over at most three continuation bytes; for C3 A9 it stops at C3. The sequence
    // found there must then reach exactly to end, or U+FFFD is returned.
    while (last > begin && (*last & 0xC0) == 0x80 && end - last < 4)
        --last;
    char32_t c = 0xFFFD;
    return sequenceAt(last, end, c) == end - last ? c : 0xFFFD;
}

// "_xHHHH_" at p: a form a reader would decode.
bool startsHexForm(const uchar* p, const uchar* end) {
    if (end - p < 7 || p[1] != 'x' || p[6] != '_')
        return false;
    for (int k = 2; k < 6; ++k)
        if (!isHex(p[k]))
            return false;
    return true;
}

} // namespace

bool hasSpaceAtAnEnd(QByteArrayView utf8) {
    if (utf8.isEmpty())
        return false;
    const auto* begin = reinterpret_cast<const uchar*>(utf8.data());
    const auto* end = begin + utf8.size();
    char32_t first = 0xFFFD;
    sequenceAt(begin, end, first);
    return QChar::isSpace(first) || QChar::isSpace(lastCodePoint(begin, end));
}

qsizetype utf16Length(QByteArrayView utf8) {
    qsizetype units = 0;
    for (const char ch : utf8) {
        const auto b = uchar(ch);
        // Worked: 'a', U+20AC and U+1F600 take 1, 3 and 4 bytes. Each lead byte adds 1 and F0 adds
        // one more, giving 4 units.
        units += (b & 0xC0) != 0x80; // a character starts here
        units += b >= 0xF0;          // one outside the basic plane takes two
    }
    return units;
}

void appendText(QByteArray& out, QByteArrayView utf8) {
    const auto* p = reinterpret_cast<const uchar*>(utf8.data());
    const auto* end = p + utf8.size();
    const uchar* run = p; // bytes to be copied as they are, up to p
    const auto flush = [&] {
        out.append(reinterpret_cast<const char*>(run), p - run);
    };
    while (p < end) {
        const uchar b = *p;
        if (b >= 0x20 && b < 0x80 && b != '&' && b != '<' && b != '>' && b != '_') {
            ++p;
            continue;
        }
        if (b >= 0x80) {
            char32_t c = 0;
            const int n = sequenceAt(p, end, c);
            // A well-formed sequence stays in the run unless it is U+FFFE or U+FFFF, which take
            // the hex form.
            if (n > 0 && c != 0xFFFE && c != 0xFFFF) {
                p += n;
                continue;
            }
            flush();
            if (n > 0)
                appendHexForm(out, char16_t(c));
            else
                out.append("\xEF\xBF\xBD", 3); // as a conversion to text would read the stray byte
            // A bad sequence costs one U+FFFD for its first byte only, and reading starts again at
            // the next byte: C3 followed by 'x' gives U+FFFD then 'x'.
            p += n > 0 ? n : 1;
            run = p;
            continue;
        }
        flush();
        switch (b) {
        case '&':
            out.append("&amp;", 5);
            break;
        case '<':
            out.append("&lt;", 4);
            break;
        case '>':
            out.append("&gt;", 4);
            break;
        case '_':
            if (startsHexForm(p, end))
                out.append("_x005F_", 7);
            else
                out.append('_');
            break;
        default:
            // Only control bytes reach here; tab and line feed are copied as they are.
            if (needsHexForm(b))
                appendHexForm(out, b);
            else
                out.append(char(b));
        }
        ++p;
        run = p;
    }
    flush();
}

void appendNumber(QByteArray& out, double value) {
    if (!std::isfinite(value))
        return;
    char digits[32];
    // std::to_chars with no format gives the shortest text that reads back as the same double,
    // e.g. 0.1 as "0.1". 32 bytes exceed the longest such text.
    const auto end = std::to_chars(digits, digits + sizeof digits, value).ptr;
    out.append(digits, end - digits);
}

void appendDecimal(QByteArray& out, QStringView text) {
    // Narrowing each unit to one byte keeps the text only because a plain decimal holds nothing
    // but ASCII digits, '-' and '.'.
    for (const QChar c : text)
        out.append(char(c.unicode()));
}

void appendInteger(QByteArray& out, qint64 value) {
    char digits[24];
    const auto end = std::to_chars(digits, digits + sizeof digits, value).ptr;
    out.append(digits, end - digits);
}

} // namespace sheetxml
