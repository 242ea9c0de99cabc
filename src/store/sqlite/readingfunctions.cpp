/*
 * Adds four one-argument SQL functions that read a stored cell as an amount in cents, a yyyy-MM-dd
 * date, a party key or rate text, giving NULL when the cell cannot be read. Each first tries a
 * byte-level shortcut for the form the program usually stores, and otherwise hands the value,
 * converted by valueOf(), to the shared hemlun readers.
 */
#include "store/sqlite/readingfunctions.h"

#include "base/storedreading.h"
#include "store/sqlite/statements.h"

#include <sqlite3.h>

#include <cmath>

namespace sqlite {
namespace {

// Text is decoded from UTF-8 using its byte length; a blob becomes an empty byte array whatever it
// holds, and NULL an invalid QVariant.
QVariant valueOf(sqlite3_value* v) {
    switch (sqlite3_value_type(v)) {
    case SQLITE_INTEGER:
        return QVariant(qint64(sqlite3_value_int64(v)));
    case SQLITE_FLOAT:
        return QVariant(sqlite3_value_double(v));
    case SQLITE_TEXT:
        return QVariant(QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_value_text(v)),
                                          sqlite3_value_bytes(v)));
    case SQLITE_BLOB:
        return QVariant(QByteArray());
    default:
        return QVariant();
    }
}

void resultText(sqlite3_context* context, const QString& text) {
    const QByteArray utf8 = text.toUtf8();
    // SQLITE_TRANSIENT makes SQLite copy the bytes, since utf8 is freed when this returns.
    sqlite3_result_text(context, utf8.constData(), int(utf8.size()), SQLITE_TRANSIENT);
}

void cents(sqlite3_context* context, int, sqlite3_value** argv) {
    // A number column's value, the common case, is read without a QVariant.
    if (sqlite3_value_type(argv[0]) == SQLITE_FLOAT) {
        if (const std::optional<qint64> c = hemlun::centsOfNumber(sqlite3_value_double(argv[0])))
            sqlite3_result_int64(context, *c);
        else
            sqlite3_result_null(context);
        return;
    }
    if (const std::optional<qint64> c = hemlun::readCents(valueOf(argv[0])))
        sqlite3_result_int64(context, *c);
    else
        sqlite3_result_null(context);
}

// A date stored as the program stores it, yyyy-MM-dd, reads as itself when the day exists: the
// common case answered from the bytes, without building a text and a date for each row.
bool storedFormDay(sqlite3_value* v, int* year, int* month, int* day) {
    // Exactly 10 bytes with dashes at 4 and 7 and every other byte a digit: 2026-03-05 gives 2026,
    // 3 and 5.
    if (sqlite3_value_type(v) != SQLITE_TEXT || sqlite3_value_bytes(v) != 10)
        return false;
    const unsigned char* t = sqlite3_value_text(v);
    if (t[4] != '-' || t[7] != '-')
        return false;
    int parts[3] = {0, 0, 0};
    const int starts[3] = {0, 5, 8}, ends[3] = {4, 7, 10};
    for (int p = 0; p < 3; ++p) {
        for (int k = starts[p]; k < ends[p]; ++k) {
            if (t[k] < '0' || t[k] > '9')
                return false;
            parts[p] = parts[p] * 10 + (t[k] - '0');
        }
    }
    *year = parts[0];
    *month = parts[1];
    *day = parts[2];
    return true;
}

void date(sqlite3_context* context, int, sqlite3_value** argv) {
    if (int y = 0, m = 0, d = 0; storedFormDay(argv[0], &y, &m, &d)) {
        // A well-formed but impossible day such as 2026-02-30 gives NULL here and never reaches
        // readDate; a real one is returned as the same value, unconverted.
        if (QDate::isValid(y, m, d))
            sqlite3_result_value(context, argv[0]);
        else
            sqlite3_result_null(context);
        return;
    }
    // Any other form, such as 2026/3/5, goes through readDate and comes back as yyyy-MM-dd text.
    const QDate d = hemlun::readDate(valueOf(argv[0]));
    if (d.isValid())
        resultText(context, d.toString(Qt::ISODate));
    else
        sqlite3_result_null(context);
}

void key(sqlite3_context* context, int, sqlite3_value** argv) {
    if (const std::optional<qint64> k = hemlun::readPartyKey(valueOf(argv[0])))
        sqlite3_result_int64(context, *k);
    else
        sqlite3_result_null(context);
}

// A fraction below 1 stored as the double nearest to a number of at most six decimals (0.13, 0.09,
// 0.015), the common case: its number text is those decimals, written straight from the digits. Any
// other value takes the full reading.
bool shortFraction(sqlite3_value* v, char (&text)[16]) {
    if (sqlite3_value_type(v) != SQLITE_FLOAT)
        return false;
    const double value = sqlite3_value_double(v);
    // Written as a negation so NaN, which fails both comparisons, is rejected too.
    if (!(value >= 0.0 && value < 1.0))
        return false;
    const long long millionths = std::llround(value * 1e6);
    // The round trip keeps only values that are exactly the nearest double to a count of
    // millionths: 0.13 gives 130000, and 130000 / 1e6 is 0.13 again, while 0.1234567 rounds to
    // 123457, which differs, so it takes the full reading.
    if (double(millionths) / 1e6 != value)
        return false;
    if (millionths == 0) {
        text[0] = '0';
        text[1] = 0;
        return true;
    }
    char digits[7];
    long long rest = millionths;
    for (int i = 5; i >= 0; --i) {
        digits[i] = char('0' + rest % 10);
        rest /= 10;
    }
    int last = 5;
    // Trims trailing zeros; millionths is nonzero here, so a digit always remains: 0.015 fills
    // 015000, stops at index 2 and writes 0.015.
    while (digits[last] == '0')
        --last;
    text[0] = '0';
    text[1] = '.';
    for (int i = 0; i <= last; ++i)
        text[2 + i] = digits[i];
    text[3 + last] = 0;
    return true;
}

void rate(sqlite3_context* context, int, sqlite3_value** argv) {
    if (char text[16]; shortFraction(argv[0], text)) {
        sqlite3_result_text(context, text, -1, SQLITE_TRANSIENT);
        return;
    }
    if (const std::optional<QString> r = hemlun::readRate(valueOf(argv[0])))
        resultText(context, *r);
    else
        sqlite3_result_null(context);
}

} // namespace

Status registerReadings(const QSqlDatabase& db) {
    sqlite3* handle = handleOf(db);
    if (!handle)
        return Status::failure(QStringLiteral("数据库连接不可用"));
    using Function = void (*)(sqlite3_context*, int, sqlite3_value**);
    const struct {
        const char* name;
        Function function;
    } functions[] = {{"hemlun_cents", cents}, {"hemlun_date", date}, {"hemlun_key", key}, {"hemlun_rate", rate}};
    for (const auto& f : functions) {
        // SQLITE_DETERMINISTIC and SQLITE_INNOCUOUS declare each function as depending on its
        // argument alone and having no side effects.
        const int rc = sqlite3_create_function_v2(handle, f.name, 1,
                                                  SQLITE_UTF8 | SQLITE_DETERMINISTIC | SQLITE_INNOCUOUS,
                                                  nullptr, f.function, nullptr, nullptr, nullptr);
        // Stops at the first failure; functions registered before it stay on the connection.
        if (rc != SQLITE_OK)
            return Status::failure(QString::fromUtf8(sqlite3_errstr(rc)));
    }
    return Status::success();
}

} // namespace sqlite
