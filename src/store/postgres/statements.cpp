#include "store/postgres/statements.h"

#include "base/utf8text.h"
#include "store/postgres/answer.h"
#include "store/postgres/changes.h"
#include "store/postgres/postgresqldialect.h"
#include "store/postgres/serverengine.h"
#include "store/postgres/session.h"
#include "store/sqlquery.h"

#include <QLocale>
#include <QSqlDriver>
#include <libpq-fe.h>
#include <vector>

namespace postgresql {

const QString kConnectionLost = QStringLiteral("与数据库服务器的连接已断开");

namespace {

// Type OIDs of the server's built-in types (pg_type.h), fixed across releases.
enum : Oid {
    kBool = 16,
    kInt8 = 20,
    kInt2 = 21,
    kInt4 = 23,
    kFloat4 = 700,
    kFloat8 = 701,
    kNumeric = 1700,
};

bool isNumberType(Oid type) {
    switch (type) {
    case kInt8:
    case kInt2:
    case kInt4:
    case kFloat4:
    case kFloat8:
    case kNumeric:
        return true;
    default:
        return false;
    }
}

QString trimmedText(const char* text) {
    return QString::fromUtf8(text).trimmed();
}

bool isConnectionLoss(const QByteArray& sqlstate) {
    return sqlstate.startsWith("08") || sqlstate == "57P01" || sqlstate == "57P02" || sqlstate == "57P03";
}

// The failure `result` (null when the server gave none) reports on `connection`.
Status failure(PGconn* connection, const PGresult* result) {
    if (!result || PQstatus(connection) == CONNECTION_BAD) {
        const QString reason = trimmedText(PQerrorMessage(connection));
        return Status::failure(ErrorKind::Io, reason.isEmpty()
                                                  ? kConnectionLost
                                                  : kConnectionLost + QStringLiteral("：") + reason);
    }
    const QByteArray sqlstate(PQresultErrorField(result, PG_DIAG_SQLSTATE));
    QString message = trimmedText(PQresultErrorField(result, PG_DIAG_MESSAGE_PRIMARY));
    if (message.isEmpty())
        message = trimmedText(PQresultErrorMessage(result));
    if (isConnectionLoss(sqlstate))
        message = kConnectionLost + QStringLiteral("：") + message;
    return Status::failure(errorKind(sqlstate), message);
}

// The answer to what `sent` says was sent; a failure when the operator gave up waiting for it.
Result<PGresult*> answerTo(Session& session, bool sent) {
    if (!sent)
        return failure(session.connection, nullptr);
    const Answer answer = awaitAnswer(session);
    if (answer.gaveUp && (!answer.result || PQresultStatus(answer.result) == PGRES_FATAL_ERROR)) {
        PQclear(answer.result);
        return gaveUpWaiting();
    }
    return answer.result;
}

Result<Prepared> prepare(Session& session, const QString& statement, int number) {
    PGconn* connection = session.connection;
    Prepared p;
    p.name = "h" + QByteArray::number(number);
    const QByteArray text = numberedPlaceholders(statement);
    Result<PGresult*> made =
        answerTo(session, PQsendPrepare(connection, p.name.constData(), text.constData(), 0, nullptr));
    if (!made)
        return made.status();
    const bool ok = *made && PQresultStatus(*made) == PGRES_COMMAND_OK;
    Status s = ok ? Status::success() : failure(connection, *made);
    PQclear(*made);
    if (!s)
        return s;
    Result<PGresult*> describedOrNot =
        answerTo(session, PQsendDescribePrepared(connection, p.name.constData()));
    if (!describedOrNot)
        return describedOrNot.status();
    PGresult* described = *describedOrNot;
    if (!described || PQresultStatus(described) != PGRES_COMMAND_OK) {
        s = failure(connection, described);
        PQclear(described);
        return s;
    }
    for (int i = 0; i < PQnparams(described); ++i)
        p.numeric.push_back(isNumberType(PQparamtype(described, i)));
    PQclear(described);
    return p;
}

// The text the server reads for `v`; a null array for SQL NULL.
QByteArray parameterText(const QVariant& v, bool numeric) {
    if (v.isNull())
        return QByteArray();
    switch (v.typeId()) {
    case QMetaType::Bool:
        return v.toBool() ? QByteArrayLiteral("1") : QByteArrayLiteral("0");
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::UInt:
        return QByteArray::number(v.toLongLong());
    case QMetaType::Double:
        return QByteArray::number(v.toDouble(), 'g', QLocale::FloatingPointShortest);
    default: {
        const QString text = v.toString();
        if (numeric && text.trimmed().isEmpty())
            return QByteArray();
        QByteArray utf8 = text.toUtf8();
        if (utf8.isNull())
            utf8 = QByteArray(""); // empty text, not NULL
        return utf8;
    }
    }
}

} // namespace

ErrorKind errorKind(const QByteArray& sqlstate) {
    if (sqlstate.startsWith("23"))
        return ErrorKind::Conflict;
    if (sqlstate == "40001" || sqlstate == "40P01" || sqlstate == "55P03" || sqlstate == "55006")
        return ErrorKind::Busy;
    if (sqlstate.startsWith("28") || sqlstate == "42501" || sqlstate == "25006")
        return ErrorKind::Refused;
    if (sqlstate == "XX001" || sqlstate == "XX002")
        return ErrorKind::Damaged;
    if (sqlstate == "3D000" || sqlstate == "42P01")
        return ErrorKind::NotFound;
    return ErrorKind::Io;
}

QByteArray numberedPlaceholders(const QString& statement) {
    QString out;
    out.reserve(statement.size() + 16);
    int number = 0;
    QChar quote; // the quote we are inside, if any
    for (int i = 0; i < statement.size(); ++i) {
        const QChar c = statement.at(i);
        if (!quote.isNull()) {
            if (c == quote)
                quote = QChar(); // a doubled quote closes and opens again: same outcome
            out += c;
        } else if (c == QLatin1Char('\'') || c == QLatin1Char('"')) {
            quote = c;
            out += c;
        } else if (c == QLatin1Char('?')) {
            out += QLatin1Char('$') + QString::number(++number);
        } else {
            out += c;
        }
    }
    return out.toUtf8();
}

} // namespace postgresql

using namespace postgresql;

namespace {

// How long a statement waits for a lost server to come back before it fails.
constexpr int kReconnectWaitMs = 10000;

bool startsWith(const QString& statement, const char* word) {
    return statement.startsWith(QLatin1String(word), Qt::CaseInsensitive);
}

// Whether a finished command changed rows (or a table as a whole).
bool wroteRows(const PGresult* result) {
    const char* tag = PQcmdStatus(const_cast<PGresult*>(result));
    for (const char* verb : {"INSERT", "UPDATE", "DELETE", "COPY"})
        if (qstrncmp(tag, verb, qstrlen(verb)) == 0)
            return atoi(PQcmdTuples(const_cast<PGresult*>(result))) > 0;
    return qstrncmp(tag, "TRUNCATE", 8) == 0;
}

// Whether any of `values` is blank text: the server reads it only as text, so a number parameter
// must be known (by preparing the statement) to send it as no value instead.
bool holdsBlankText(const QVariantList& values) {
    for (const QVariant& v : values)
        if (v.typeId() == QMetaType::QString && v.toString().trimmed().isEmpty())
            return true;
    return false;
}

Status run(Session& session, const QString& statement, const QVariantList& values, PGresult*& held,
           int& changes) {
    PGconn* connection = session.connection;
    Prepared prepared;
    // Run once as it is (one round trip); prepared from its second run on, or at once when a blank
    // text needs the parameter types. The server reads the values alike either way.
    const bool once = !session.statements.count(statement) && !holdsBlankText(values) &&
                      session.ranOnce.insert(statement).second;
    if (once) {
        prepared.numeric.assign(size_t(values.size()), false);
    } else if (auto it = session.statements.find(statement); it != session.statements.end()) {
        prepared = it->second;
    } else {
        Result<Prepared> made = prepare(session, statement, ++session.named);
        if (!made)
            return made.status();
        prepared = *made;
        session.statements.emplace(statement, prepared);
    }

    const int count = int(prepared.numeric.size());
    if (values.size() != count)
        return Status::failure(QStringLiteral("语句需要%1个值，给了%2个").arg(count).arg(values.size()));
    std::vector<QByteArray> texts;
    texts.resize(size_t(count));
    std::vector<const char*> pointers(size_t(count), nullptr);
    for (int i = 0; i < count; ++i) {
        texts[size_t(i)] = parameterText(values[i], prepared.numeric[size_t(i)]);
        if (!texts[size_t(i)].isNull())
            pointers[size_t(i)] = texts[size_t(i)].constData();
    }
    const bool committing = statement == QLatin1String("COMMIT");
    if (committing && session.wrote) {
        // Delivered with the commit, or dropped with the transaction when it fails.
        if (Status told = announceChange(session); !told)
            return told;
    }
    const bool sent =
        once ? PQsendQueryParams(connection, numberedPlaceholders(statement).constData(), count, nullptr,
                                 pointers.data(), nullptr, nullptr, 0)
             : PQsendQueryPrepared(connection, prepared.name.constData(), count, pointers.data(), nullptr,
                                   nullptr, 0);
    Result<PGresult*> answer = answerTo(session, sent);
    if (!answer)
        return answer.status();
    PGresult* result = *answer;
    switch (result ? PQresultStatus(result) : PGRES_FATAL_ERROR) {
    case PGRES_TUPLES_OK:
        held = result;
        changes = 0;
        return Status::success();
    case PGRES_COMMAND_OK: {
        if (qstrcmp(PQcmdStatus(result), "ROLLBACK") == 0 && committing) {
            // The server ends a transaction that failed part-way with a rollback, even when told
            // to commit: nothing of it was written.
            PQclear(result);
            return Status::failure(QStringLiteral("事务中有语句失败，服务器已撤销整个事务，未保存任何改动"));
        }
        changes = atoi(PQcmdTuples(result));
        const bool wrote = wroteRows(result);
        PQclear(result);
        if (wrote && PQtransactionStatus(connection) == PQTRANS_IDLE)
            return announceChange(session); // written already: the others hear of it now
        session.wrote = session.wrote || wrote;
        return Status::success();
    }
    default: {
        Status s = failure(connection, result);
        PQclear(result);
        return s;
    }
    }
}

// Runs `statement` on the session's connection, bringing a lost connection back first where no
// transaction went with it. `held` receives the rows of a statement that gives them.
Status runOnSession(Session& session, const QString& statement, const QVariantList& values, PGresult*& held,
                    int& changes) {
    if (!session.connection)
        return Status::failure(QStringLiteral("数据库未打开"));
    // The window is waiting for the answer to another statement on this connection.
    if (session.waiting)
        return Status::failure(ErrorKind::Busy, QStringLiteral("正在等待数据库服务器的答复，请稍候再试"));
    if (isLost(session) || session.reconnecting) {
        if (session.inTransaction) {
            // The server dropped the transaction with the connection: nothing of it was written,
            // and no later statement of it may run on a new connection.
            if (startsWith(statement, "ROLLBACK")) {
                session.inTransaction = false;
                session.wrote = false;
                return Status::success();
            }
            return lostConnection(session);
        }
        if (!reconnect(session, kReconnectWaitMs))
            return lostConnection(session);
    }
    // A statement that meets a connection the server has just ended fails: whether it did anything
    // there is not known. The next one reconnects (the window's watch usually has already).
    if (Status s = finishPulse(session); !s)
        return s;
    const Status done = run(session, statement, values, held, changes);
    noteTransactionState(session);
    return done;
}

// One statement on the server: its whole result, read row by row from the client's copy.
class ServerStatement final : public EngineStatement {
public:
    ServerStatement(Session& session, QString text) : m_session(session), m_text(std::move(text)) {}
    ~ServerStatement() override { PQclear(m_result); }

    void reset() {
        PQclear(m_result);
        m_result = nullptr;
        m_row = -1;
    }

    Status run(const QVariantList& values) override {
        reset();
        m_changes = 0;
        return runOnSession(m_session, m_text, values, m_result, m_changes);
    }

    Status runTexts(const std::vector<std::string_view>& values) override {
        QVariantList texts;
        texts.reserve(qsizetype(values.size()));
        for (const std::string_view v : values)
            texts.append(QString::fromUtf8(v.data(), qsizetype(v.size())));
        return run(texts);
    }

    sql::Step next(Status&) override {
        if (!m_result)
            return sql::Step::End;
        if (++m_row < PQntuples(m_result))
            return sql::Step::Row;
        m_row = PQntuples(m_result);
        return sql::Step::End;
    }

    QVariant value(int column) const override {
        if (!holds(column))
            return QVariant();
        const char* text = PQgetvalue(m_result, m_row, column);
        const int length = PQgetlength(m_result, m_row, column);
        switch (PQftype(m_result, column)) {
        case kInt2:
        case kInt4:
        case kInt8:
            return QVariant(qlonglong(strtoll(text, nullptr, 10)));
        case kFloat4:
        case kFloat8:
            return QVariant(strtod(text, nullptr));
        case kNumeric: {
            // A sum of integers comes back as numeric; a whole one reads as the integer it is.
            bool whole = false;
            const qlonglong n = QByteArray::fromRawData(text, length).toLongLong(&whole);
            return whole ? QVariant(n) : QVariant(strtod(text, nullptr));
        }
        case kBool:
            return QVariant(qlonglong(text[0] == 't' ? 1 : 0));
        default:
            return QVariant(hemlun::utf8Text(QByteArrayView(text, length)));
        }
    }

    RawValue raw(int column) const override {
        RawValue v;
        if (!holds(column))
            return v;
        const char* text = PQgetvalue(m_result, m_row, column);
        switch (PQftype(m_result, column)) {
        case kInt2:
        case kInt4:
        case kInt8:
            v.type = RawValue::Type::Integer;
            v.integer = strtoll(text, nullptr, 10);
            break;
        case kFloat4:
        case kFloat8:
            v.type = RawValue::Type::Real;
            v.real = strtod(text, nullptr);
            break;
        case kNumeric:
        case kBool: {
            const QVariant converted = value(column);
            if (converted.typeId() == QMetaType::LongLong) {
                v.type = RawValue::Type::Integer;
                v.integer = converted.toLongLong();
            } else {
                v.type = RawValue::Type::Real;
                v.real = converted.toDouble();
            }
            break;
        }
        default:
            v.type = RawValue::Type::Text;
            v.text = QByteArrayView(text, PQgetlength(m_result, m_row, column));
            break;
        }
        return v;
    }

    int changes() const override { return m_changes; }

    QVariant lastInsertId() const override {
        PGconn* connection = m_session.connection;
        if (!connection)
            return QVariant(qlonglong(0));
        finishPulse(m_session);
        // The value this session last drew from a key's sequence: the key of its last INSERT.
        PGresult* result = PQexec(connection, "SELECT lastval()");
        qlonglong id = 0;
        if (result && PQresultStatus(result) == PGRES_TUPLES_OK && PQntuples(result) == 1)
            id = strtoll(PQgetvalue(result, 0, 0), nullptr, 10);
        PQclear(result);
        return QVariant(id);
    }

private:
    bool holds(int column) const {
        return m_result && m_row >= 0 && m_row < PQntuples(m_result) && column >= 0 &&
               column < PQnfields(m_result) && !PQgetisnull(m_result, m_row, column);
    }

    Session& m_session;
    QString m_text;
    PGresult* m_result = nullptr;
    int m_row = -1;
    int m_changes = 0;
};

class Cancel final : public StatementStop {
public:
    explicit Cancel(PGcancel* handle) : m_handle(handle) {}
    ~Cancel() override { PQfreeCancel(m_handle); }
    void stop() override {
        char reason[256];
        PQcancel(m_handle, reason, int(sizeof reason));
    }

private:
    PGcancel* m_handle;
};

} // namespace

namespace postgresql {

Status copyIn(const QSqlDatabase& db, const QString& table, const QString& columns, QByteArrayView rows,
              const QString& savepoint) {
    Session* found = sessionOf(db);
    if (!found || !found->connection)
        return Status::failure(QStringLiteral("数据库未打开"));
    Session& session = *found;
    if (session.waiting)
        return Status::failure(ErrorKind::Busy, QStringLiteral("正在等待数据库服务器的答复，请稍候再试"));
    if (isLost(session) || session.reconnecting)
        return lostConnection(session); // a transaction is open: it went with the connection
    if (Status s = finishPulse(session); !s)
        return s;
    PGconn* connection = session.connection;
    const QString copy = QStringLiteral("COPY %1(%2) FROM STDIN").arg(table, columns);
    const QByteArray statement =
        (savepoint.isEmpty() ? copy : QStringLiteral("SAVEPOINT %1; %2").arg(savepoint, copy)).toUtf8();
    // The server's answer to COPY is that it waits for the rows (once it has the table's lock, which
    // may be waited for as for any statement); any other answer is a failure.
    Result<PGresult*> started = answerTo(session, PQsendQuery(connection, statement.constData()));
    if (!started) {
        noteTransactionState(session);
        return started.status();
    }
    if (!*started || PQresultStatus(*started) != PGRES_COPY_IN) {
        Status s = failure(connection, *started);
        PQclear(*started);
        noteTransactionState(session);
        return s;
    }
    PQclear(*started);
    const bool sent = PQputCopyData(connection, rows.data(), int(rows.size())) == 1 &&
                      PQputCopyEnd(connection, nullptr) == 1;
    Result<PGresult*> answer = answerTo(session, sent);
    noteTransactionState(session);
    if (!answer)
        return answer.status();
    PGresult* result = *answer;
    Status s = result && PQresultStatus(result) == PGRES_COMMAND_OK ? Status::success() : failure(connection, result);
    PQclear(result);
    if (s)
        session.wrote = true;
    return s;
}

} // namespace postgresql

namespace postgresql {

ServerEngine::ServerEngine(QSqlDriver* driver, const QString& connectionName, PGconn* connection)
    : Engine(driver, connectionName) {
    m_session.connection = connection;
}

ServerEngine* ServerEngine::of(const QSqlDatabase& db) {
    return qobject_cast<ServerEngine*>(Engine::of(db));
}

Result<EngineStatement*> ServerEngine::take(const QString& text) {
    return static_cast<EngineStatement*>(new ServerStatement(m_session, text));
}

void ServerEngine::giveBack(EngineStatement* statement) {
    delete statement;
}

void ServerEngine::closing() {
    // The server forgets a connection's prepared statements when the connection closes.
    m_session.statements.clear();
    m_session.ranOnce.clear();
}

std::unique_ptr<StatementStop> ServerEngine::stopper() {
    PGcancel* handle = m_session.connection ? PQgetCancel(m_session.connection) : nullptr;
    if (!handle)
        return nullptr;
    return std::make_unique<Cancel>(handle);
}

const SqlDialect& ServerEngine::dialect() const {
    return postgresql::dialect();
}

} // namespace postgresql

namespace engines {

Engine* attachServer(QSqlDriver* driver, const QString& connectionName) {
    PGconn* connection = postgresql::handleOf(driver);
    return connection ? new postgresql::ServerEngine(driver, connectionName, connection) : nullptr;
}

} // namespace engines
