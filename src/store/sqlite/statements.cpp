/*
 * The SQLite side of the engine interface. EmbeddedEngine prepares statements on a connection's
 * raw sqlite3 handle and keeps finished ones idle, filed by their text, for reuse;
 * EmbeddedStatement binds, steps and reads them straight through the SQLite C interface. Before a
 * connection's first writing statement, the engine makes the log triggers and drops every idle
 * statement, then tracks whether a rollback has taken those triggers away again. A failure becomes
 * a Status whose kind comes from errorKind and whose text comes from failureText. handleOf takes
 * the handle out of Qt's driver, and attachEmbedded makes an engine only when it finds one.
 */
#include "store/sqlite/statements.h"

#include "base/utf8text.h"
#include "store/sqlite/embeddedengine.h"
#include "store/sqlite/logfunctions.h"
#include "store/sqlite/logtriggers.h"
#include "store/sqlite/sqlitedialect.h"
#include "store/sqlquery.h"

#include <QDir>
#include <QSqlDriver>
#include <sqlite3.h>

namespace sqlite {
namespace {

// The failure in the operator's words where the disk or the file's permissions are at fault, naming
// the database; SQLite's own text for the rest (damage, which the reports quote as SQLite says it,
// and constraints, which callers turn into their own messages).
QString failureText(sqlite3* handle, int code) {
    // A connection with no file name gives null here; it is shown as empty text.
    const char* file = sqlite3_db_filename(handle, "main");
    const QString shown = QDir::toNativeSeparators(QString::fromUtf8(file ? file : ""));
    // Masking keeps the primary code of an extended one: SQLITE_IOERR_WRITE is 778, and 778 & 0xff
    // is 10, SQLITE_IOERR, so it takes the disk-error message.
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

// Null binds SQL NULL; Int, LongLong, UInt and Bool go in as 64-bit integers (true as 1); Double
// goes in as REAL. Any other type takes its toString() text as UTF-8, and SQLITE_TRANSIENT makes
// SQLite copy those bytes before the local array goes away.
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

// Binds `values` (QVariants or UTF-8 texts) from the first parameter on.
int bindAll(sqlite3_stmt* stmt, const QVariantList& values) {
    // SQLite numbers parameters from 1, hence i + 1. The first bind that fails ends the loop and
    // returns its code, with the earlier parameters left bound.
    for (int i = 0; i < values.size(); ++i) {
        if (const int rc = bind(stmt, i + 1, values[i]); rc != SQLITE_OK)
            return rc;
    }
    return SQLITE_OK;
}

// SQLITE_STATIC makes SQLite keep the pointers without a copy, so the bytes must live until the
// step that runTexts takes right after binding.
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

// One prepared statement, stepped row by row; its values are read where SQLite holds them.
class EmbeddedStatement final : public EngineStatement {
public:
    // Owns `stmt`: the destructor finalizes it. `text` is the key the engine files the statement
    // under when it is given back.
    EmbeddedStatement(sqlite3* handle, sqlite3_stmt* stmt, QString text)
        : m_handle(handle), m_stmt(stmt), m_text(std::move(text)) {}
    ~EmbeddedStatement() override { sqlite3_finalize(m_stmt); }

    const QString& text() const { return m_text; }
    // True when the statement writes nothing to the database; take() reuses such a statement
    // without asking whether the log triggers stand.
    bool readOnly() const { return sqlite3_stmt_readonly(m_stmt) != 0; }

    // Ready for the next run: no row held, no value bound.
    void reset() {
        // Resetting ends any step in progress and clearing sets every parameter back to NULL. With
        // m_done set, next() answers End until the next run.
        sqlite3_reset(m_stmt);
        sqlite3_clear_bindings(m_stmt);
        m_ran = false;
        m_done = true;
        m_pendingRow = false;
    }

    Status run(const QVariantList& values) override {
        // Only a statement stepped before must be reset before it is bound again. Clearing the
        // bindings makes any parameter past `values` NULL rather than a value left from the last
        // run.
        if (m_ran) {
            sqlite3_reset(m_stmt);
            sqlite3_clear_bindings(m_stmt);
        }
        if (bindAll(m_stmt, values) != SQLITE_OK)
            return failure(m_handle);
        return step();
    }

    Status runTexts(const std::vector<std::string_view>& values) override {
        if (m_ran)
            sqlite3_reset(m_stmt); // every parameter is bound anew
        if (bindAll(m_stmt, values) != SQLITE_OK)
            return failure(m_handle);
        return step();
    }

    // run() has already taken the first step, so a row it found (m_pendingRow) is handed out
    // before stepping again. With two rows: run finds row 1, next gives Row, then steps to row 2
    // and gives Row, then steps onto DONE and gives End. After End or Failed, m_done stays set and
    // every later call gives End; Query therefore keeps the failure in its own status.
    sql::Step next(Status& failed) override {
        if (m_done)
            return sql::Step::End;
        if (m_pendingRow) {
            m_pendingRow = false;
            return sql::Step::Row;
        }
        const int rc = sqlite3_step(m_stmt);
        if (rc == SQLITE_ROW)
            return sql::Step::Row;
        m_done = true;
        if (rc == SQLITE_DONE)
            return sql::Step::End;
        failed = failure(m_handle);
        return sql::Step::Failed;
    }

    // Goes by the type stored in this row's cell, not by the column's declared type. A BLOB also
    // takes the default branch and is read through sqlite3_column_text.
    QVariant value(int column) const override {
        switch (sqlite3_column_type(m_stmt, column)) {
        case SQLITE_NULL:
            return QVariant();
        case SQLITE_INTEGER:
            return QVariant(qlonglong(sqlite3_column_int64(m_stmt, column)));
        case SQLITE_FLOAT:
            return QVariant(sqlite3_column_double(m_stmt, column));
        default: {
            const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(m_stmt, column));
            return QVariant(hemlun::utf8Text(QByteArrayView(text, sqlite3_column_bytes(m_stmt, column))));
        }
        }
    }

    // The text view points into SQLite's own buffer, so it is valid only until this statement
    // steps, resets or is finalized. sqlite3_column_text is called before sqlite3_column_bytes so
    // that the byte count is that of the text just returned.
    RawValue raw(int column) const override {
        RawValue v;
        switch (sqlite3_column_type(m_stmt, column)) {
        case SQLITE_NULL:
            break;
        case SQLITE_INTEGER:
            v.type = RawValue::Type::Integer;
            v.integer = sqlite3_column_int64(m_stmt, column);
            break;
        case SQLITE_FLOAT:
            v.type = RawValue::Type::Real;
            v.real = sqlite3_column_double(m_stmt, column);
            break;
        default: {
            v.type = RawValue::Type::Text;
            const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(m_stmt, column));
            v.text = QByteArrayView(text, sqlite3_column_bytes(m_stmt, column));
            break;
        }
        }
        return v;
    }

    // Both values are taken from the connection right after a run's first step, not from later
    // rows.
    int changes() const override { return m_changes; }
    QVariant lastInsertId() const override { return QVariant(m_lastInsertId); }

private:
    // Steps the bound statement once and keeps what it tells.
    Status step() {
        // Set even when the step fails, so the next run resets the statement before binding.
        m_ran = true;
        const int rc = sqlite3_step(m_stmt);
        if (rc != SQLITE_ROW && rc != SQLITE_DONE)
            return failure(m_handle);
        m_pendingRow = (rc == SQLITE_ROW);
        m_done = (rc == SQLITE_DONE);
        // sqlite3_changes gives the rows changed by the connection's most recent INSERT, UPDATE or
        // DELETE.
        m_changes = sqlite3_changes(m_handle);
        m_lastInsertId = sqlite3_last_insert_rowid(m_handle);
        return Status::success();
    }

    sqlite3* m_handle;
    sqlite3_stmt* m_stmt;
    QString m_text;
    bool m_ran = false;
    bool m_pendingRow = false; // the run already stepped onto the first row
    // Starts true, so next() on a statement never run gives End.
    bool m_done = true;
    int m_changes = 0;
    qlonglong m_lastInsertId = 0;
};

// sqlite3_interrupt may be called from another thread. The statement running at that moment fails
// with SQLITE_INTERRUPT, which errorKind counts as Io.
class Interrupt final : public StatementStop {
public:
    explicit Interrupt(sqlite3* handle) : m_handle(handle) {}
    void stop() override { sqlite3_interrupt(m_handle); }

private:
    sqlite3* m_handle;
};

} // namespace

// The driver's handle is a QVariant; only one whose type name is "sqlite3*" is cast, so another
// driver's handle is never taken for SQLite's. Anything else gives null.
sqlite3* handleOf(QSqlDriver* driver) {
    const QVariant v = driver->handle();
    if (!v.isValid() || qstrcmp(v.typeName(), "sqlite3*") != 0)
        return nullptr;
    return *static_cast<sqlite3* const*>(v.constData());
}

sqlite3* handleOf(const QSqlDatabase& db) {
    return db.driver() ? handleOf(db.driver()) : nullptr;
}

void forgetStatements(const QSqlDatabase& db) {
    if (EmbeddedEngine* engine = EmbeddedEngine::of(db))
        engine->closing();
}

// The extended code is kept; errorKind and failureText both mask it down to the primary code
// themselves.
Status failure(sqlite3* handle) {
    const int code = sqlite3_extended_errcode(handle);
    return Status::failure(errorKind(code), failureText(handle, code));
}

EmbeddedEngine::EmbeddedEngine(QSqlDriver* driver, const QString& connectionName, sqlite3* handle)
    : Engine(driver, connectionName), m_handle(handle) {}

// Only idle statements are finalized here; a statement still out with a Query is not in m_idle.
EmbeddedEngine::~EmbeddedEngine() {
    closing();
}

EmbeddedEngine* EmbeddedEngine::of(const QSqlDatabase& db) {
    return qobject_cast<EmbeddedEngine*>(Engine::of(db));
}

// Every statement the program runs on an embedded file is taken here, so this is where a
// connection's first write makes the log's triggers, before it runs.
Result<EngineStatement*> EmbeddedEngine::take(const QString& text) {
    // m_idle[text] makes an empty list for a new text; the statement given back last is reused
    // first.
    auto& idle = m_idle[text];
    if (!idle.empty()) {
        auto* statement = static_cast<EmbeddedStatement*>(idle.back());
        idle.pop_back();
        // A writing statement is reused only while the log stands. Otherwise it is deleted and
        // prepared again below, after readyToWrite.
        if (statement->readOnly() || logStands())
            return static_cast<EngineStatement*>(statement);
        // Prepared with triggers a rollback has taken away: prepared again once they are back.
        delete statement;
    }
    const QByteArray utf8 = text.toUtf8();
    sqlite3_stmt* stmt = nullptr;
    if (sqlite3_prepare_v2(m_handle, utf8.constData(), int(utf8.size()), &stmt, nullptr) != SQLITE_OK)
        return failure(m_handle);
    // A writing statement met before the triggers stand is finalized, the triggers are made (which
    // also drops every idle statement), and the text is prepared again after them. If making them
    // fails, nothing is prepared and the failure is returned.
    if (!sqlite3_stmt_readonly(stmt) && !logStands()) {
        sqlite3_finalize(stmt);
        if (Status s = readyToWrite(); !s)
            return s;
        if (sqlite3_prepare_v2(m_handle, utf8.constData(), int(utf8.size()), &stmt, nullptr) != SQLITE_OK)
            return failure(m_handle);
    }
    return static_cast<EngineStatement*>(new EmbeddedStatement(m_handle, stmt, text));
}

// Opening and Made stand and Unmade does not. MadeInTransaction compares the connection's rollback
// count with the count when the triggers were made. Equal means no rollback since, and once
// autocommit is back the transaction was committed, so the state becomes Made. Otherwise
// logTriggersMade decides, and a failed check counts as Unmade.
bool EmbeddedEngine::logStands() {
    switch (m_log) {
    case Log::Opening:
    case Log::Made:
        return true;
    case Log::Unmade:
        return false;
    case Log::MadeInTransaction:
        break;
    }
    if (logRollbacks(m_handle) == m_rollbacksAtMaking) {
        // Still in that transaction, or it was committed.
        if (sqlite3_get_autocommit(m_handle))
            m_log = Log::Made;
        return true;
    }
    // A rollback since: the triggers went with it when it was that transaction's.
    const Result<bool> made = logTriggersMade(m_handle);
    m_log = made && *made ? Log::Made : Log::Unmade;
    return m_log == Log::Made;
}

// Only Opening changes: it becomes Unmade, so the next write makes the triggers. While Opening,
// writes run without making them.
void EmbeddedEngine::logFromNow() {
    if (m_log == Log::Opening)
        m_log = Log::Unmade;
}

// Whether a transaction is open, and the rollback count, are read before the triggers are made, so
// both describe the state they were made in. If creation fails, m_log stays as it was.
Status EmbeddedEngine::readyToWrite() {
    const bool inTransaction = !sqlite3_get_autocommit(m_handle);
    const qint64 rollbacks = logRollbacks(m_handle);
    if (Status s = createLogTriggers(m_handle); !s)
        return s;
    m_log = inTransaction ? Log::MadeInTransaction : Log::Made;
    m_rollbacksAtMaking = rollbacks;
    // Statements prepared before run with the triggers from now on.
    closing();
    return Status::success();
}

// Several prepared copies of one text can sit idle, for example after two Queries ran the same
// statement at once.
void EmbeddedEngine::giveBack(EngineStatement* statement) {
    auto* embedded = static_cast<EmbeddedStatement*>(statement);
    embedded->reset();
    m_idle[embedded->text()].push_back(embedded);
}

// Deletes only the idle statements; those out with a Query are returned or deleted by that Query.
void EmbeddedEngine::closing() {
    for (auto& [text, statements] : m_idle) {
        for (EngineStatement* statement : statements)
            delete statement;
    }
    m_idle.clear();
}

std::unique_ptr<StatementStop> EmbeddedEngine::stopper() {
    return std::make_unique<Interrupt>(m_handle);
}

const SqlDialect& EmbeddedEngine::dialect() const {
    return sqlite::dialect();
}

// Masks an extended code down to its primary code: SQLITE_CONSTRAINT_UNIQUE is 2067, and 2067 &
// 0xff is 19, SQLITE_CONSTRAINT, so it gives Conflict. Every code not listed, SQLITE_FULL and
// SQLITE_INTERRUPT among them, gives Io.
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

namespace engines {

// Null when the driver holds no SQLite handle, so a connection of another driver gets no embedded
// engine.
Engine* attachEmbedded(QSqlDriver* driver, const QString& connectionName) {
    sqlite3* handle = sqlite::handleOf(driver);
    return handle ? new sqlite::EmbeddedEngine(driver, connectionName, handle) : nullptr;
}

const SqlDialect& embeddedDialect() {
    return sqlite::dialect();
}

} // namespace engines
