/*
 * Implements four one-argument SQL functions on the sqlite3 API, each returning SQL NULL for input
 * it cannot read. centsOfText does the decimal rounding, and centsOfDouble falls back to it near
 * half-cent ties. date builds on number, literal and validDay. registerAll must run on a
 * connection before any statement naming hemlun_cents, hemlun_date, hemlun_key or hemlun_rate is
 * prepared.
 */
#pragma once

// The four reading functions the program's statements call (money in cents, invoice date, party
// key, rate), written once more in plain C on the sqlite3 API, so that a bench's bare side runs the
// very same statements without the program's own code: the same rules, the strongest plain means.

#include <sqlite3.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace barereadings {

// Cents of a decimal text (sign, digits, point, exponent; blanks around): false for anything else.
inline bool centsOfText(const char* s, long long* out) {
    while (*s == ' ' || *s == '\t')
        ++s;
    bool negative = false;
    if (*s == '+' || *s == '-')
        negative = *s++ == '-';
    char digits[64];
    // n counts the significant digits kept in digits, with leading zeros dropped; fraction counts
    // every digit after the point, the dropped zeros included.
    int n = 0, fraction = 0;
    bool point = false, any = false;
    for (; (*s >= '0' && *s <= '9') || (*s == '.' && !point); ++s) {
        if (*s == '.') {
            point = true;
            continue;
        }
        any = true;
        // More than 60 significant digits is refused outright rather than truncated.
        if ((n > 0 || *s != '0') && n < 60)
            digits[n++] = *s;
        else if (n >= 60)
            return false;
        fraction += point;
    }
    if (!any)
        return false;
    int exponent = 0;
    if (*s == 'e' || *s == 'E') {
        ++s;
        const bool minus = *s == '-';
        if (*s == '+' || *s == '-')
            ++s;
        if (!(*s >= '0' && *s <= '9'))
            return false;
        for (; *s >= '0' && *s <= '9'; ++s)
            exponent = exponent < 100000 ? exponent * 10 + (*s - '0') : exponent;
        exponent = minus ? -exponent : exponent;
    }
    while (*s == ' ' || *s == '\t')
        ++s;
    if (*s)
        return false;
    // shift is the power of ten from the kept digits to cents. Example "0.125": digits 125,
    // fraction 3, shift -1, so the first 2 digits give 12 and the next digit 5 rounds up to 13.
    // Example "1.5e2": digits 15, fraction 1, shift 3, giving 15000.
    const int shift = exponent - fraction + 2;
    long long cents = 0;
    bool up = false;
    // When shift reaches below every digit, nothing is kept: "0.004" keeps no digit and rounds on
    // 4 to 0, and "0.0004" does not round at all.
    int kept = n + shift < 0 ? 0 : (shift >= 0 ? n : n + shift);
    if (kept + (shift > 0 ? shift : 0) > 17)
        return false;
    for (int i = 0; i < kept; ++i)
        cents = cents * 10 + (digits[i] - '0');
    for (int i = 0; i < shift; ++i)
        cents *= 10;
    // Rounds half up on the magnitude before the sign is applied, so "-0.125" gives -13.
    if (shift < 0 && n + shift >= 0 && kept < n)
        up = digits[kept] >= '5';
    cents += up;
    if (cents >= 100000000000000000LL)
        return false;
    *out = negative ? -cents : cents;
    return true;
}

// Away from a half-cent tie the double is rounded directly. Near a tie, the decimal the double
// prints as decides: 1.005 times 100 is 100.49999999999999, yet it prints as "1.005" and gives
// 101.
inline bool centsOfDouble(double v, long long* out) {
    const double a = std::fabs(v);
    if (!std::isfinite(v) || a >= 1e15)
        return false;
    if (a < 1e11) {
        const double scaled = a * 100.0, whole = std::floor(scaled), part = scaled - whole;
        // The tolerance grows with the value, which is why this path is taken only below 1e11.
        if (std::fabs(part - 0.5) > scaled * 1e-15 + 1e-12) {
            const long long c = (long long)whole + (part > 0.5);
            *out = v < 0 ? -c : c;
            return true;
        }
    }
    char text[40];
    // Tries 15, then 16, then 17 significant digits and keeps the first that reads back to v; if
    // none does, text holds the 17-digit form.
    for (int digits = 15; digits <= 17; ++digits) {
        std::snprintf(text, sizeof text, "%.*g", digits, v);
        if (std::strtod(text, nullptr) == v)
            break;
    }
    return centsOfText(text, out);
}

// NULL and blank text give 0, integers are multiplied by 100, floats go through centsOfDouble and
// other text through centsOfText; anything unreadable gives NULL.
inline void cents(sqlite3_context* c, int, sqlite3_value** v) {
    long long out = 0;
    bool ok = true;
    switch (sqlite3_value_type(v[0])) {
    case SQLITE_NULL:
        break;
    case SQLITE_INTEGER:
        out = sqlite3_value_int64(v[0]) * 100;
        break;
    case SQLITE_FLOAT:
        ok = centsOfDouble(sqlite3_value_double(v[0]), &out);
        break;
    default: {
        const char* t = (const char*)sqlite3_value_text(v[0]);
        const char* p = t;
        while (*p == ' ' || *p == '\t')
            ++p;
        ok = *p == 0 || centsOfText(t, &out);
    }
    }
    if (ok)
        sqlite3_result_int64(c, out);
    else
        sqlite3_result_null(c);
}

// Gregorian leap rule; years below 1 and days past the month's end are refused.
inline bool validDay(int y, int m, int d) {
    static const int days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    if (y < 1 || m < 1 || m > 12 || d < 1)
        return false;
    const bool leap = (y % 4 == 0 && y % 100 != 0) || y % 400 == 0;
    return d <= days[m - 1] + (m == 2 && leap);
}

// Up to `most` digits at *p, at least one.
inline bool number(const char*& p, int most, int* out) {
    int n = 0;
    *out = 0;
    for (; n < most && *p >= '0' && *p <= '9'; ++n, ++p)
        *out = *out * 10 + (*p - '0');
    return n > 0;
}

inline bool literal(const char*& p, const char* what) {
    const size_t n = std::strlen(what);
    if (std::strncmp(p, what, n) != 0)
        return false;
    p += n;
    return true;
}

inline void date(sqlite3_context* c, int, sqlite3_value** v) {
    const char* t = (const char*)sqlite3_value_text(v[0]);
    if (!t)
        return sqlite3_result_null(c);
    // Stored as yyyy-MM-dd, the common case: the value itself when the day exists.
    if (sqlite3_value_type(v[0]) == SQLITE_TEXT && sqlite3_value_bytes(v[0]) == 10 && t[4] == '-' && t[7] == '-') {
        const char* q = t;
        int y = 0, m = 0, d = 0;
        // Each part must be all digits exactly in place; each ++q steps over a dash.
        if (number(q, 4, &y) && q == t + 4 && number(++q, 2, &m) && q == t + 7 && number(++q, 2, &d) &&
            q == t + 10)
            return validDay(y, m, d) ? sqlite3_result_value(c, v[0]) : sqlite3_result_null(c);
    }
    const char* p = t;
    while (*p == ' ' || *p == '\t')
        ++p;
    int y = 0, m = 0, d = 0;
    const char* start = p;
    // The year is exactly four digits; month and day take one or two digits each.
    bool ok = number(p, 4, &y) && p - start == 4;
    if (ok) {
        // The same separator must appear both times; without a dash or slash, the 年月日 form is
        // tried instead.
        if (*p == '-' || *p == '/') {
            const char sep = *p++;
            ok = number(p, 2, &m) && *p++ == sep && number(p, 2, &d);
        } else {
            ok = literal(p, "年") && number(p, 2, &m) && literal(p, "月") && number(p, 2, &d) &&
                 literal(p, "日");
        }
    }
    while (ok && (*p == ' ' || *p == '\t'))
        ++p;
    if (!ok || *p || !validDay(y, m, d))
        return sqlite3_result_null(c);
    char out[32];
    // Month and day are zero-padded, so a slash form with a one-digit month comes out with dashes
    // and two digits.
    std::snprintf(out, sizeof out, "%04d-%02d-%02d", y, m, d);
    sqlite3_result_text(c, out, 10, SQLITE_TRANSIENT);
}

// Only text of 1 to 18 digits without a leading zero becomes an integer, and 18 digits always fit
// in long long. Signs, blanks and leading zeros give NULL.
inline void key(sqlite3_context* c, int, sqlite3_value** v) {
    const char* t = (const char*)sqlite3_value_text(v[0]);
    if (!t || *t < '1' || *t > '9' || std::strlen(t) > 18)
        return sqlite3_result_null(c);
    long long k = 0;
    for (const char* p = t; *p; ++p) {
        if (*p < '0' || *p > '9')
            return sqlite3_result_null(c);
        k = k * 10 + (*p - '0');
    }
    sqlite3_result_int64(c, k);
}

inline void rate(sqlite3_context* c, int, sqlite3_value** v) {
    double value = 0;
    bool percent = false;
    if (sqlite3_value_type(v[0]) == SQLITE_NULL)
        return sqlite3_result_null(c);
    if (sqlite3_value_type(v[0]) == SQLITE_TEXT) {
        char text[64];
        // Text longer than 63 bytes is cut to fit the buffer.
        std::snprintf(text, sizeof text, "%s", (const char*)sqlite3_value_text(v[0]));
        size_t n = std::strlen(text);
        while (n > 0 && text[n - 1] == ' ')
            text[--n] = 0;
        if (n > 0 && text[n - 1] == '%') {
            percent = true;
            text[--n] = 0;
        }
        char* end = nullptr;
        // strtod must consume everything left; strtod itself skips leading white space.
        value = std::strtod(text, &end);
        if (end == text || *end)
            return sqlite3_result_null(c);
    } else {
        value = sqlite3_value_double(v[0]);
        // A fraction of at most six decimals, as rates are stored (0.13): written from its digits,
        // without a round trip through printf.
        const double scaled = value * 1e6;
        // Example 0.25: scaled is 250000, written as "0.250000" and trimmed to "0.25".
        if (value >= 0 && value < 1 && scaled == std::floor(scaled) && scaled / 1e6 == value) {
            long long micro = (long long)scaled;
            if (micro == 0)
                return sqlite3_result_text(c, "0", 1, SQLITE_STATIC);
            char out[16] = "0.";
            for (int i = 7; i >= 2; --i, micro /= 10)
                out[i] = char('0' + micro % 10);
            int n = 8;
            while (out[n - 1] == '0')
                --n;
            return sqlite3_result_text(c, out, n, SQLITE_TRANSIENT);
        }
    }
    char digits[40];
    // Rounding to 15 significant digits removes binary noise before the range check and the
    // division.
    std::snprintf(digits, sizeof digits, "%.15g", value);
    value = std::strtod(digits, nullptr);
    // NaN and negatives give NULL, as does any value above 100.
    if (!(value >= 0) || (value > 100 && (percent || value >= 1)))
        return sqlite3_result_null(c);
    // Values of 1 or more, or marked with %, are percentages: "13" and "13%" both become 0.13, and
    // "0.5%" becomes 0.005.
    if (percent || value >= 1)
        value /= 100;
    // Fifteen significant digits, plainly written, without trailing zeros.
    char out[64];
    // %.15g is kept unless it would write an exponent; then the fixed 17-decimal form is used, so
    // 0.00001 comes out as "0.00001" after trimming.
    std::snprintf(out, sizeof out, "%.17f", value);
    std::snprintf(digits, sizeof digits, "%.15g", value);
    if (!std::strchr(digits, 'e'))
        std::snprintf(out, sizeof out, "%s", digits);
    size_t n = std::strlen(out);
    if (std::strchr(out, '.')) {
        while (out[n - 1] == '0')
            out[--n] = 0;
        if (out[n - 1] == '.')
            out[--n] = 0;
    }
    sqlite3_result_text(c, out, int(n), SQLITE_TRANSIENT);
}

inline void registerAll(sqlite3* db) {
    // DETERMINISTIC tells SQLite that equal arguments always give equal results; INNOCUOUS marks
    // the functions as free of side effects.
    const int flags = SQLITE_UTF8 | SQLITE_DETERMINISTIC | SQLITE_INNOCUOUS;
    sqlite3_create_function_v2(db, "hemlun_cents", 1, flags, nullptr, cents, nullptr, nullptr, nullptr);
    sqlite3_create_function_v2(db, "hemlun_date", 1, flags, nullptr, date, nullptr, nullptr, nullptr);
    sqlite3_create_function_v2(db, "hemlun_key", 1, flags, nullptr, key, nullptr, nullptr, nullptr);
    sqlite3_create_function_v2(db, "hemlun_rate", 1, flags, nullptr, rate, nullptr, nullptr, nullptr);
}

} // namespace barereadings
