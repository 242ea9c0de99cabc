#include "store/sqlite/initialsfunction.h"

#include "base/pinyininitials.h"
#include "store/sqlite/statements.h"

#include <sqlite3.h>

namespace sqlite {
namespace {

// The next code point of well-formed UTF-8 (SQLite hands text over as such), advancing `at`.
char32_t nextCodePoint(const unsigned char*& at, const unsigned char* end) {
    const unsigned char lead = *at++;
    int more = lead >= 0xF0 ? 3 : lead >= 0xE0 ? 2 : lead >= 0xC0 ? 1 : 0;
    char32_t c = more == 3 ? lead & 0x07 : more == 2 ? lead & 0x0F : more == 1 ? lead & 0x1F : lead;
    for (; more > 0 && at < end; --more)
        c = (c << 6) | (*at++ & 0x3F);
    return c;
}

// Walks the name only as far as the typed letters reach: a name whose first initial differs is
// settled at its first characters.
void initialsBegin(sqlite3_context* context, int, sqlite3_value** argv) {
    const auto* name = sqlite3_value_text(argv[0]);
    const auto* typed = sqlite3_value_text(argv[1]);
    if (!name || !typed) {
        sqlite3_result_int(context, 0);
        return;
    }
    const unsigned char* at = name;
    const unsigned char* end = name + sqlite3_value_bytes(argv[0]);
    const unsigned char* want = typed;
    while (*want && at < end) {
        const char letter = hemlun::pinyinInitial(nextCodePoint(at, end));
        if (letter == 0)
            continue;
        if (letter != char(*want)) {
            sqlite3_result_int(context, 0);
            return;
        }
        ++want;
    }
    sqlite3_result_int(context, *want == 0 ? 1 : 0);
}

} // namespace

Status registerInitials(const QSqlDatabase& db) {
    sqlite3* handle = handleOf(db);
    if (!handle)
        return Status::failure(QStringLiteral("数据库连接不可用"));
    const int rc = sqlite3_create_function_v2(handle, "hemlun_initials_begin", 2,
                                              SQLITE_UTF8 | SQLITE_DETERMINISTIC | SQLITE_INNOCUOUS, nullptr,
                                              initialsBegin, nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK)
        return Status::failure(QString::fromUtf8(sqlite3_errstr(rc)));
    return Status::success();
}

} // namespace sqlite
