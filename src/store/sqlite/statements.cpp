#include "store/sqlite/statements.h"

#include "base/numbertext.h"
#include "base/utf8text.h"
#include "store/postgres/statements.h"
#include "store/sqlquery.h"

#include <QDir>
#include <QSqlDriver>
#include <mutex>
#include <sqlite3.h>
#include <unordered_map>
#include <vector>

namespace sql {
namespace {

struct Pool {
    sqlite3* handle = nullptr;
    bool onServer = false; // a PostgreSQL connection: its statements run on the server's engine
    std::unordered_map<QString, std::vector<sqlite3_stmt*>> idle; // statement text → idle statements
};

std::unordered_map<QString, Pool>& pools() // connection name → its pool
{
    static std::unordered_map<QString, Pool> all;
    return all;
}

// A connection is used on one thread only, but a worker's connection (the statistics) comes and
// goes beside the window's, so the map of pools itself is shared.
std::mutex& poolsMutex() {
    static std::mutex m;
    return m;
}

sqlite3* handleOf(const QSqlDatabase& db) {
    const QVariant v = db.driver() ? db.driver()->handle() : QVariant();
    if (!v.isValid() || qstrcmp(v.typeName(), "sqlite3*") != 0)
        return nullptr;
    return *static_cast<sqlite3* const*>(v.constData());
}

// The failure in the operator's words where the disk or the file's permissions are at fault, naming
// the database; SQLite's own text for the rest (damage, which the reports quote as SQLite says it,
// and constraints, which callers turn into their own messages).
QString failureText(sqlite3* handle, int code) {
    const char* file = sqlite3_db_filename(handle, "main");
    const QString shown = QDir::toNativeSeparators(QString::fromUtf8(file ? file : ""));
    switch (code & 0xff) {
    case SQLITE_FULL:
        return QStringLiteral("磁盘已满，无法写入数据库“%1”").arg(shown);
    case SQLITE_READONLY:
        return QStringLiteral("数据库“%1”是只读的，无法写入").arg(shown);
    case SQLITE_PERM:
    case SQLITE_AUTH:
        return QStringLiteral("没有写入数据库“%1”的权限").arg(shown);
    case SQLITE_IOERR:
        return QStringLiteral("读写数据库“%1”时磁盘出错").arg(shown);
    case SQLITE_CANTOPEN:
        return QStringLiteral("无法打开数据库“%1”").arg(shown);
    case SQLITE_NOMEM:
        return QStringLiteral("内存不足");
    default:
        return QString::fromUtf8(sqlite3_errmsg(handle));
    }
}

Status failure(sqlite3* handle) {
    const int code = sqlite3_extended_errcode(handle);
    return Status::failure(sqlite::errorKind(code), failureText(handle, code));
}

sqlite3_stmt* prepared(void* handle) {
    return static_cast<sqlite3_stmt*>(handle);
}

int bind(sqlite3_stmt* stmt, int index, const QVariant& v) {
    if (v.isNull())
        return sqlite3_bind_null(stmt, index);
    switch (v.typeId()) {
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::UInt:
    case QMetaType::Bool:
        return sqlite3_bind_int64(stmt, index, v.toLongLong());
    case QMetaType::Double:
        return sqlite3_bind_double(stmt, index, v.toDouble());
    default: {
        const QByteArray utf8 = v.toString().toUtf8();
        return sqlite3_bind_text(stmt, index, utf8.constData(), int(utf8.size()), SQLITE_TRANSIENT);
    }
    }
}

} // namespace

Query::~Query() {
    release();
}

void Query::release() {
    if (!m_prepared)
        return;
    if (m_onServer) {
        ServerStatements::release(*this);
        return;
    }
    sqlite3_stmt* stmt = prepared(m_prepared);
    sqlite3_reset(stmt);
    sqlite3_clear_bindings(stmt);
    const std::lock_guard<std::mutex> lock(poolsMutex());
    auto it = pools().find(m_db.connectionName());
    if (it != pools().end())
        it->second.idle[m_statement].push_back(stmt);
    else
        sqlite3_finalize(stmt);
    m_prepared = nullptr;
    m_done = true;
    m_pendingRow = false;
}

Step Query::next() {
    if (m_onServer)
        return ServerStatements::next(*this);
    if (!m_status.ok())
        return Step::Failed;
    if (!m_prepared || m_done)
        return Step::End;
    if (m_pendingRow) {
        m_pendingRow = false;
        return Step::Row;
    }
    const int rc = sqlite3_step(prepared(m_prepared));
    if (rc == SQLITE_ROW)
        return Step::Row;
    m_done = true;
    if (rc == SQLITE_DONE)
        return Step::End;
    m_status = failure(sqlite3_db_handle(prepared(m_prepared)));
    return Step::Failed;
}

Result<bool> hasRow(Query& q) {
    switch (q.next()) {
    case Step::Row:
        return true;
    case Step::End:
        return false;
    case Step::Failed:
        break;
    }
    return q.status();
}

Result<QVariant> single(Query& q) {
    Result<std::optional<QVariant>> row = firstRow(q, [](const Query& r) { return r.value(0); });
    if (!row)
        return row.status();
    if (!row->has_value())
        return Status::failure(QStringLiteral("查询没有返回结果"));
    return **row;
}

QVariant Query::value(int column) const {
    if (!m_prepared)
        return QVariant();
    if (m_onServer)
        return ServerStatements::value(*this, column);
    sqlite3_stmt* stmt = prepared(m_prepared);
    switch (sqlite3_column_type(stmt, column)) {
    case SQLITE_NULL:
        return QVariant();
    case SQLITE_INTEGER:
        return QVariant(qlonglong(sqlite3_column_int64(stmt, column)));
    case SQLITE_FLOAT:
        return QVariant(sqlite3_column_double(stmt, column));
    default: {
        const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(stmt, column));
        return QVariant(hemlun::utf8Text(QByteArrayView(text, sqlite3_column_bytes(stmt, column))));
    }
    }
}

RawValue Query::raw(int column) const {
    RawValue v;
    if (!m_prepared)
        return v;
    if (m_onServer)
        return ServerStatements::raw(*this, column);
    sqlite3_stmt* stmt = prepared(m_prepared);
    switch (sqlite3_column_type(stmt, column)) {
    case SQLITE_NULL:
        break;
    case SQLITE_INTEGER:
        v.type = RawValue::Type::Integer;
        v.integer = sqlite3_column_int64(stmt, column);
        break;
    case SQLITE_FLOAT:
        v.type = RawValue::Type::Real;
        v.real = sqlite3_column_double(stmt, column);
        break;
    default: {
        v.type = RawValue::Type::Text;
        const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(stmt, column));
        v.text = QByteArrayView(text, sqlite3_column_bytes(stmt, column));
        break;
    }
    }
    return v;
}

namespace {

// Binds `values` (QVariants or UTF-8 texts) from the first parameter on.
int bindAll(sqlite3_stmt* stmt, const QVariantList& values) {
    for (int i = 0; i < values.size(); ++i) {
        if (const int rc = bind(stmt, i + 1, values[i]); rc != SQLITE_OK)
            return rc;
    }
    return SQLITE_OK;
}

int bindAll(sqlite3_stmt* stmt, const std::vector<std::string_view>& values) {
    for (size_t i = 0; i < values.size(); ++i) {
        // An empty view may have no bytes at all; it is still an empty text, not NULL.
        const char* bytes = values[i].data() ? values[i].data() : "";
        if (const int rc = sqlite3_bind_text(stmt, int(i + 1), bytes, int(values[i].size()), SQLITE_STATIC);
            rc != SQLITE_OK)
            return rc;
    }
    return SQLITE_OK;
}

} // namespace
} // namespace sql

// What exec, rerun and execText share on the embedded engine.
struct EmbeddedStatements {
    // Steps the bound statement of `q` once and keeps what it tells.
    static Status stepBound(sql::Query& q, sqlite3* handle);
    // Takes `statement` prepared for `q` from the connection's pool (or prepares it), binds
    // `values` and steps it; on a server connection the server's side runs it.
    template <typename Values> static Status exec(sql::Query& q, const QString& statement, const Values& values);
};

Status EmbeddedStatements::stepBound(sql::Query& q, sqlite3* handle) {
    const int rc = sqlite3_step(sql::prepared(q.m_prepared));
    if (rc != SQLITE_ROW && rc != SQLITE_DONE) {
        Status s = sql::failure(handle);
        q.release();
        return s;
    }
    q.m_pendingRow = (rc == SQLITE_ROW);
    q.m_done = (rc == SQLITE_DONE);
    q.m_changes = sqlite3_changes(handle);
    q.m_lastInsertId = sqlite3_last_insert_rowid(handle);
    return Status::success();
}

template <typename Values>
Status EmbeddedStatements::exec(sql::Query& q, const QString& statement, const Values& values) {
    using namespace sql;
    q.release();
    q.m_status = Status::success();
    q.m_statement = statement; // rerun runs it again, on either engine
    std::unique_lock<std::mutex> lock(poolsMutex());
    Pool& pool = pools()[q.m_db.connectionName()];
    if (!pool.handle && !pool.onServer) {
        pool.handle = handleOf(q.m_db);
        pool.onServer = !pool.handle && postgresql::isServerConnection(q.m_db);
    }
    if (pool.onServer) {
        lock.unlock();
        if constexpr (std::is_same_v<Values, QVariantList>) {
            return ServerStatements::exec(q, statement, values);
        } else {
            QVariantList texts;
            texts.reserve(qsizetype(values.size()));
            for (const std::string_view v : values)
                texts.append(QString::fromUtf8(v.data(), qsizetype(v.size())));
            return ServerStatements::exec(q, statement, texts);
        }
    }
    if (!pool.handle)
        return Status::failure(QStringLiteral("数据库未打开"));

    sqlite3_stmt* stmt = nullptr;
    auto& idle = pool.idle[statement];
    if (!idle.empty()) {
        stmt = idle.back();
        idle.pop_back();
        lock.unlock();
    } else {
        lock.unlock();
        const QByteArray utf8 = statement.toUtf8();
        if (sqlite3_prepare_v2(pool.handle, utf8.constData(), int(utf8.size()), &stmt, nullptr) != SQLITE_OK)
            return failure(pool.handle);
    }
    q.m_prepared = stmt;
    if (bindAll(stmt, values) != SQLITE_OK) {
        Status s = failure(pool.handle);
        q.release();
        return s;
    }
    return stepBound(q, pool.handle);
}

namespace sql {

Status exec(Query& q, const QString& statement, const QVariantList& values) {
    return EmbeddedStatements::exec(q, statement, values);
}

Status rerun(Query& q, const QVariantList& values) {
    if (q.m_onServer || !q.m_prepared)
        return exec(q, QString(q.m_statement), values);
    sqlite3_stmt* stmt = prepared(q.m_prepared);
    sqlite3* handle = sqlite3_db_handle(stmt);
    sqlite3_reset(stmt);
    sqlite3_clear_bindings(stmt);
    q.m_status = Status::success();
    if (bindAll(stmt, values) != SQLITE_OK) {
        Status s = failure(handle);
        q.release();
        return s;
    }
    return EmbeddedStatements::stepBound(q, handle);
}

Status execText(Query& q, const QString& statement, const std::vector<std::string_view>& values) {
    if (q.m_onServer || !q.m_prepared || q.m_statement != statement)
        return EmbeddedStatements::exec(q, statement, values);
    sqlite3_stmt* stmt = prepared(q.m_prepared);
    sqlite3* handle = sqlite3_db_handle(stmt);
    sqlite3_reset(stmt);
    q.m_status = Status::success();
    if (bindAll(stmt, values) != SQLITE_OK) {
        Status s = failure(handle);
        q.release();
        return s;
    }
    return EmbeddedStatements::stepBound(q, handle);
}

QVariant Query::lastInsertId() const {
    return m_onServer ? ServerStatements::lastInsertId(*this) : QVariant(m_lastInsertId);
}

Result<QVariant> singleValue(QSqlDatabase db, const QString& statement, const QVariantList& values) {
    Query q(std::move(db));
    if (Status s = exec(q, statement, values); !s)
        return s;
    return single(q);
}

} // namespace sql

namespace sqlite {

ErrorKind errorKind(int code) {
    switch (code & 0xff) {
    case SQLITE_BUSY:
    case SQLITE_LOCKED:
        return ErrorKind::Busy;
    case SQLITE_CORRUPT:
    case SQLITE_NOTADB:
        return ErrorKind::Damaged;
    case SQLITE_CONSTRAINT:
        return ErrorKind::Conflict;
    case SQLITE_PERM:
    case SQLITE_AUTH:
    case SQLITE_READONLY:
        return ErrorKind::Refused;
    default:
        return ErrorKind::Io;
    }
}

} // namespace sqlite

namespace sql {

void dropPool(const QString& connectionName) {
    const std::lock_guard<std::mutex> lock(poolsMutex());
    auto it = pools().find(connectionName);
    if (it == pools().end())
        return;
    for (auto& [text, statements] : it->second.idle) {
        for (sqlite3_stmt* stmt : statements)
            sqlite3_finalize(stmt);
    }
    pools().erase(it);
}

QString text(const QVariant& value) {
    if (value.isNull())
        return QString();
    switch (value.typeId()) {
    case QMetaType::Double:
        return hemlun::numberText(value.toDouble());
    case QMetaType::LongLong:
    case QMetaType::Int:
        return QString::number(value.toLongLong());
    default:
        return value.toString();
    }
}

} // namespace sql
