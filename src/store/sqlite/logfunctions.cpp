#include "store/sqlite/logfunctions.h"

#include "store/logrules.h"
#include "store/sqlite/statements.h"

#include <QDateTime>
#include <QHash>
#include <QLocale>
#include <QStringList>
#include <QSysInfo>
#include <cstring>
#include <mutex>
#include <sqlite3.h>

namespace sqlite {
namespace {

struct LogActor {
    QString account;
    QString workstation = QSysInfo::machineHostName();
    QString batchAction;
    QString batchObject;
    qint64 batchMark = 0;
    // The log row the open transaction wrote last, and its 对象: a further change of the same
    // invoice in the transaction joins that row instead of making one of its own.
    qint64 pendingRow = 0;
    QString pendingObject;
    // Transactions rolled back on the connection so far.
    qint64 rollbacks = 0;
};

// The actor of each open connection; a connection is used on one thread at a time, the map by many.
std::mutex actorsMutex;
QHash<sqlite3*, LogActor*>& actors() {
    static QHash<sqlite3*, LogActor*> map;
    return map;
}

LogActor* actorOf(sqlite3_context* context) {
    return static_cast<LogActor*>(sqlite3_user_data(context));
}

void resultText(sqlite3_context* context, const QString& text) {
    const QByteArray utf8 = text.toUtf8();
    sqlite3_result_text(context, utf8.constData(), utf8.size(), SQLITE_TRANSIENT);
}

void now(sqlite3_context* context, int, sqlite3_value**) {
    resultText(context, QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")));
}

void account(sqlite3_context* context, int, sqlite3_value**) {
    resultText(context, actorOf(context)->account);
}

void workstation(sqlite3_context* context, int, sqlite3_value**) {
    resultText(context, actorOf(context)->workstation);
}

void batchAction(sqlite3_context* context, int, sqlite3_value**) {
    const QString& action = actorOf(context)->batchAction;
    if (action.isEmpty())
        sqlite3_result_null(context);
    else
        resultText(context, action);
}

void batchObject(sqlite3_context* context, int, sqlite3_value**) {
    resultText(context, actorOf(context)->batchObject);
}

void batchMark(sqlite3_context* context, int, sqlite3_value**) {
    sqlite3_result_int64(context, actorOf(context)->batchMark);
}

void wrote(sqlite3_context* context, int, sqlite3_value** argv) {
    LogActor* actor = actorOf(context);
    actor->pendingRow = sqlite3_value_int64(argv[0]);
    actor->pendingObject = QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_value_text(argv[1])),
                                             sqlite3_value_bytes(argv[1]));
    sqlite3_result_null(context);
}

void pending(sqlite3_context* context, int, sqlite3_value** argv) {
    const LogActor* actor = actorOf(context);
    const QString object = QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_value_text(argv[0])),
                                             sqlite3_value_bytes(argv[0]));
    if (actor->pendingRow == 0 || object != actor->pendingObject)
        sqlite3_result_null(context);
    else
        sqlite3_result_int64(context, actor->pendingRow);
}

// The end of a transaction, committed or not, ends what it wrote.
int transactionEnded(void* data) {
    auto* actor = static_cast<LogActor*>(data);
    actor->pendingRow = 0;
    actor->pendingObject.clear();
    return 0;
}

void transactionRolledBack(void* data) {
    transactionEnded(data);
    ++static_cast<LogActor*>(data)->rollbacks;
}

// A value as the log shows it: text as it is, a number in its shortest plain digits, nothing as
// empty text.
QString shown(sqlite3_value* value) {
    switch (sqlite3_value_type(value)) {
    case SQLITE_NULL:
        return QString();
    case SQLITE_FLOAT:
        return logNumberText(sqlite3_value_double(value));
    default:
        return QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_value_text(value)), sqlite3_value_bytes(value));
    }
}

void text(sqlite3_context* context, int, sqlite3_value** argv) {
    switch (sqlite3_value_type(argv[0])) {
    case SQLITE_NULL:
        sqlite3_result_text(context, "", 0, SQLITE_STATIC);
        return;
    case SQLITE_FLOAT:
        resultText(context, logNumberText(sqlite3_value_double(argv[0])));
        return;
    default:
        sqlite3_result_text(context, reinterpret_cast<const char*>(sqlite3_value_text(argv[0])),
                            sqlite3_value_bytes(argv[0]), SQLITE_TRANSIENT);
    }
}

bool isNumber(int type) {
    return type == SQLITE_INTEGER || type == SQLITE_FLOAT;
}

// Whether two values of one column differ as SQL's IS NOT tells them: numbers by value, text and
// bytes by their bytes, a value of another kind always.
bool differs(sqlite3_value* a, sqlite3_value* b) {
    const int ta = sqlite3_value_type(a);
    const int tb = sqlite3_value_type(b);
    if (isNumber(ta) && isNumber(tb)) {
        if (ta == SQLITE_INTEGER && tb == SQLITE_INTEGER)
            return sqlite3_value_int64(a) != sqlite3_value_int64(b);
        return sqlite3_value_double(a) != sqlite3_value_double(b);
    }
    if (ta != tb)
        return true;
    if (ta == SQLITE_NULL)
        return false;
    const int size = sqlite3_value_bytes(a);
    const void* bytesA = ta == SQLITE_TEXT ? static_cast<const void*>(sqlite3_value_text(a)) : sqlite3_value_blob(a);
    const void* bytesB = tb == SQLITE_TEXT ? static_cast<const void*>(sqlite3_value_text(b)) : sqlite3_value_blob(b);
    return size != sqlite3_value_bytes(b) || (size > 0 && std::memcmp(bytesA, bytesB, size_t(size)) != 0);
}

const QStringList& columnsOf(sqlite3_context* context) {
    return *static_cast<const QStringList*>(sqlite3_user_data(context));
}

// hemlun_log_changes(OLD.a, NEW.a, OLD.b, NEW.b, …) on the operator's columns of 主信息: as
// logrules::changedFields says it.
void changes(sqlite3_context* context, int count, sqlite3_value** argv) {
    const QStringList& columns = columnsOf(context);
    QStringList parts;
    for (int i = 0; i + 1 < count && i / 2 < columns.size(); i += 2) {
        if (differs(argv[i], argv[i + 1]))
            parts << columns[i / 2] + QStringLiteral("：") + shown(argv[i]) + QStringLiteral("→") + shown(argv[i + 1]);
    }
    resultText(context, parts.join(QStringLiteral("；")));
}

// hemlun_log_line_change(OLD.商品名称, NEW.商品名称, OLD.b, NEW.b, …) on logrules::lineColumns(): as
// logrules::lineChanged says it.
void lineChange(sqlite3_context* context, int count, sqlite3_value** argv) {
    const QStringList& columns = columnsOf(context);
    if (count < 2 || columns.isEmpty()) {
        resultText(context, QString());
        return;
    }
    const bool renamed = differs(argv[0], argv[1]);
    QString others;
    for (int i = 2; i + 1 < count && i / 2 < columns.size(); i += 2) {
        if (differs(argv[i], argv[i + 1]))
            others += QStringLiteral("，") + columns[i / 2] + QStringLiteral("：") + shown(argv[i]) +
                      QStringLiteral("→") + shown(argv[i + 1]);
    }
    if (!renamed && others.isEmpty()) {
        resultText(context, QString());
        return;
    }
    QString name = shown(argv[0]);
    if (renamed)
        name += QStringLiteral("→") + shown(argv[1]);
    resultText(context, logrules::kLineChanged + QStringLiteral("：") + columns.first() + QStringLiteral("：") + name +
                            others);
}

// hemlun_log_line(what, 商品名称, b, …) on logrules::lineSummaryColumns(): as logrules::lineAdded and
// lineRemoved say a line shown whole, its empty columns left out.
void lineWhole(sqlite3_context* context, int count, sqlite3_value** argv) {
    const QStringList& columns = columnsOf(context);
    if (count < 2 || columns.isEmpty()) {
        resultText(context, QString());
        return;
    }
    QString text = shown(argv[0]) + QStringLiteral("：") + columns.first() + QStringLiteral("：") + shown(argv[1]);
    for (int i = 2; i < count && i - 1 < columns.size(); ++i) {
        const QString value = shown(argv[i]);
        if (!value.isEmpty())
            text += QStringLiteral("，") + columns[i - 1] + QStringLiteral("：") + value;
    }
    resultText(context, text);
}

void forget(void* data) {
    auto* actor = static_cast<LogActor*>(data);
    {
        std::lock_guard<std::mutex> lock(actorsMutex);
        for (auto it = actors().begin(); it != actors().end(); ++it) {
            if (it.value() == actor) {
                actors().erase(it);
                break;
            }
        }
    }
    delete actor;
}

template <typename Change> void change(sqlite3* handle, Change&& apply) {
    std::lock_guard<std::mutex> lock(actorsMutex);
    if (LogActor* actor = actors().value(handle))
        apply(*actor);
}

} // namespace

QString logNumberText(double value) {
    // The shortest digits that read back as `value`, as the server writes a double; then written out
    // without an exponent, as the server's numbers read.
    QString digits = QString::number(value, 'e', QLocale::FloatingPointShortest);
    const int e = digits.indexOf(QLatin1Char('e'));
    const int exponent = digits.mid(e + 1).toInt();
    QString mantissa = digits.left(e);
    const bool negative = mantissa.startsWith(QLatin1Char('-'));
    if (negative)
        mantissa.remove(0, 1);
    mantissa.remove(QLatin1Char('.'));
    // mantissa holds the significant digits d0 d1 …, the point standing after d0 shifted by exponent.
    const int point = 1 + exponent;
    QString plain;
    if (point <= 0)
        plain = QStringLiteral("0.") + QString(-point, QLatin1Char('0')) + mantissa;
    else if (point >= mantissa.size())
        plain = mantissa + QString(point - mantissa.size(), QLatin1Char('0'));
    else
        plain = mantissa.left(point) + QLatin1Char('.') + mantissa.mid(point);
    if (plain == QLatin1String("0"))
        return plain;
    return negative ? QLatin1Char('-') + plain : plain;
}

Status registerLogFunctions(const QSqlDatabase& db) {
    sqlite3* handle = handleOf(db);
    if (!handle)
        return Status::failure(QStringLiteral("数据库连接不可用"));
    auto* actor = new LogActor;
    {
        std::lock_guard<std::mutex> lock(actorsMutex);
        actors().insert(handle, actor);
    }
    using Function = void (*)(sqlite3_context*, int, sqlite3_value**);
    const struct {
        const char* name;
        int arguments;
        Function function;
        int flags;
    } functions[] = {{"hemlun_log_now", 0, now, 0},
                     {"hemlun_log_account", 0, account, 0},
                     {"hemlun_log_workstation", 0, workstation, 0},
                     {"hemlun_log_batch_action", 0, batchAction, 0},
                     {"hemlun_log_batch_object", 0, batchObject, 0},
                     {"hemlun_log_batch_mark", 0, batchMark, 0},
                     {"hemlun_log_wrote", 2, wrote, 0},
                     {"hemlun_log_pending", 1, pending, 0},
                     {"hemlun_log_text", 1, text, SQLITE_DETERMINISTIC}};
    bool first = true;
    for (const auto& f : functions) {
        // The first function owns the actor: it goes when the connection closes.
        const int rc = sqlite3_create_function_v2(handle, f.name, f.arguments, SQLITE_UTF8 | SQLITE_INNOCUOUS | f.flags,
                                                  actor, f.function, nullptr, nullptr, first ? forget : nullptr);
        first = false;
        if (rc != SQLITE_OK)
            return Status::failure(QString::fromUtf8(sqlite3_errstr(rc)));
    }
    sqlite3_commit_hook(handle, transactionEnded, actor);
    sqlite3_rollback_hook(handle, transactionRolledBack, actor);
    // The texts of a change, with the columns they name as their data.
    const struct {
        const char* name;
        Function function;
        const QStringList* columns;
    } texts[] = {{"hemlun_log_changes", changes, &logrules::headerColumns()},
                 {"hemlun_log_line_change", lineChange, &logrules::lineColumns()},
                 {"hemlun_log_line", lineWhole, &logrules::lineSummaryColumns()}};
    for (const auto& f : texts) {
        const int rc = sqlite3_create_function_v2(handle, f.name, -1, SQLITE_UTF8 | SQLITE_INNOCUOUS | SQLITE_DETERMINISTIC,
                                                  const_cast<QStringList*>(f.columns), f.function, nullptr, nullptr,
                                                  nullptr);
        if (rc != SQLITE_OK)
            return Status::failure(QString::fromUtf8(sqlite3_errstr(rc)));
    }
    return Status::success();
}

void setLogAccount(sqlite3* handle, const QString& name) {
    change(handle, [&](LogActor& actor) { actor.account = name; });
}

qint64 logRollbacks(sqlite3* handle) {
    std::lock_guard<std::mutex> lock(actorsMutex);
    const LogActor* actor = actors().value(handle);
    return actor ? actor->rollbacks : 0;
}

void setLogBatch(sqlite3* handle, const QString& action, const QString& object, qint64 mark) {
    change(handle, [&](LogActor& actor) {
        actor.batchAction = action;
        actor.batchObject = object;
        actor.batchMark = mark;
    });
}

} // namespace sqlite
