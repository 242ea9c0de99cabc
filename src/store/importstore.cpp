#include "store/importstore.h"

#include "base/datetext.h"
#include "store/postgres/statements.h"

#include <QHash>
#include <map>
#include <utility>

namespace {

Status wholeFailure(const Status& s) {
    return Status::failure(s.kind(), QStringLiteral("数据库错误：") + s.error());
}

// Each table's insert, which of its values are numbers and the position of its date column (-1
// for none), made once.
struct Insert {
    QString statement;
    std::vector<bool> numbers;
    int dateColumn = -1;
};

const Insert& insertFor(const tables::Table& table) {
    static const QHash<QString, Insert> inserts = [] {
        QHash<QString, Insert> all;
        for (const tables::Table* t : tables::all()) {
            Insert insert{tables::insertStatement(*t), {}, -1};
            for (const tables::Column& c : t->columns) {
                if (c.isBookkeeping())
                    continue;
                if (c.role == tables::Role::Date)
                    insert.dateColumn = int(insert.numbers.size());
                insert.numbers.push_back(c.type == tables::Type::Number);
            }
            all.insert(t->name, insert);
        }
        return all;
    }();
    return *inserts.find(table.name);
}

// Tells the lookups apart from the tables' inserts among the prepared statements.
char kStoredLookup;
char kBuyerLookup;
char kSellerLookup;

// A value in COPY's text form: backslash, tab, line feed and carriage return escaped.
void appendCopyText(QByteArray& out, std::string_view text) {
    for (const char c : text) {
        switch (c) {
        case '\\':
            out += "\\\\";
            break;
        case '\t':
            out += "\\t";
            break;
        case '\n':
            out += "\\n";
            break;
        case '\r':
            out += "\\r";
            break;
        default:
            out += c;
        }
    }
}

// A text array as the server reads it: each element quoted, its quotes and backslashes escaped.
QString textArray(const std::vector<std::string_view>& texts) {
    QByteArray out = "{";
    for (size_t i = 0; i < texts.size(); ++i) {
        if (i > 0)
            out += ',';
        out += '"';
        for (const char c : texts[i]) {
            if (c == '"' || c == '\\')
                out += '\\';
            out += c;
        }
        out += '"';
    }
    out += '}';
    return QString::fromUtf8(out);
}

std::string textOf(const QVariant& value) {
    return value.toString().toStdString();
}

} // namespace

ImportStore::ImportStore(const Database& db)
    : m_db(db.connection()),
      m_onServer(db.description().backend == ConnectionDescription::Backend::Postgresql) {}

Status ImportStore::begin() {
    // The look for stored numbers and the writes share one write transaction, so no other
    // workstation stores one of the numbers in between.
    m_transaction.emplace(m_db, Transaction::Mode::Write);
    if (!m_transaction->started())
        return wholeFailure(m_transaction->status());
    return Status::success();
}

sql::Query& ImportStore::preparedFor(const void* purpose) {
    std::unique_ptr<sql::Query>& prepared = m_queries[purpose];
    if (!prepared)
        prepared = std::make_unique<sql::Query>(m_db);
    return *prepared;
}

Result<qint64> ImportStore::append(const tables::Table& table, const Values& values) {
    const Insert& insert = insertFor(table);
    const Values* bound = &values;
    const size_t date = size_t(insert.dateColumn);
    if (insert.dateColumn >= 0 && date < values.size() && !hemlun::isStoredDateForm(values[date])) {
        m_bound = values;
        m_date = hemlun::storedInvoiceDate(QString::fromUtf8(values[date].data(), qsizetype(values[date].size())))
                     .toUtf8();
        m_bound[date] = std::string_view(m_date.constData(), size_t(m_date.size()));
        bound = &m_bound;
    }
    if (m_onServer) {
        if (m_batchTable != &table)
            if (Status s = send(); !s)
                return s;
        m_batchTable = &table;
        keep(table, *bound);
        return qint64(0);
    }
    sql::Query& prepared = preparedFor(&table);
    if (Status s = sql::execText(prepared, insert.statement, *bound); !s)
        return s;
    return table.hasKey() ? prepared.lastInsertId().toLongLong() : qint64(0);
}

void ImportStore::keep(const tables::Table& table, const Values& values) {
    const std::vector<bool>& numbers = insertFor(table).numbers;
    for (size_t i = 0; i < values.size(); ++i) {
        if (i > 0)
            m_batch += '\t';
        // The server cannot read blank text as a number: no number then, as a statement's value.
        const bool blank = values[i].find_first_not_of(" \t\n\r\f\v") == std::string_view::npos;
        if (i < numbers.size() && numbers[i] && blank)
            m_batch += "\\N";
        else
            appendCopyText(m_batch, values[i]);
    }
    m_batch += '\n';
}

Status ImportStore::send() {
    if (m_batch.isEmpty() || !m_batchTable)
        return Status::success();
    // A number another workstation stored since it was looked for fails the batch; the transaction
    // goes on from before it, so that the caller can look for which number it was.
    const bool headers = m_batchTable == &tables::invoiceHeaders();
    const QString savepoint = QStringLiteral("import_batch");
    Status sent = postgresql::copyIn(m_db, m_batchTable->name, m_batchTable->list(false), QByteArrayView(m_batch),
                                     headers ? savepoint : QString());
    m_batch.clear();
    sql::Query q(m_db);
    if (headers && sent.is(ErrorKind::Conflict))
        if (Status s = sql::exec(q, QStringLiteral("ROLLBACK TO SAVEPOINT ") + savepoint); !s)
            return s;
    return sent;
}

Result<std::optional<qint64>> ImportStore::partyKey(const tables::Table& table, std::string_view name,
                                                    std::string_view taxId) {
    // The name and the number are the party's first two columns (G_名称, G_识别号 or X_…).
    const QStringList columns = table.names(false);
    sql::Query& q = preparedFor(&table == &tables::buyers() ? &kBuyerLookup : &kSellerLookup);
    if (Status s = sql::execText(q,
                                 QStringLiteral("SELECT ID FROM %1 WHERE COALESCE(%2, '') = ? AND COALESCE(%3, '') = ? "
                                                "ORDER BY ID LIMIT 1")
                                     .arg(table.name, columns.at(0), columns.at(1)),
                                 {name, taxId});
        !s)
        return s;
    return sql::firstRow(q, [](const sql::Query& r) { return r.value(0).toLongLong(); });
}

Result<std::vector<qint64>> ImportStore::partyKeys(const tables::Table& table,
                                                   const std::vector<std::vector<std::string>>& rows, qint64& added) {
    added = 0;
    if (m_onServer)
        return partyKeysOnServer(table, rows, added);
    std::vector<qint64> keys;
    keys.reserve(rows.size());
    Values values;
    for (const std::vector<std::string>& row : rows) {
        values.assign(row.cbegin(), row.cend());
        const Result<std::optional<qint64>> stored = partyKey(table, values.at(0), values.at(1));
        if (!stored)
            return stored.status();
        if (stored->has_value()) {
            keys.push_back(**stored);
            continue;
        }
        const Result<qint64> appended = append(table, values);
        if (!appended)
            return appended.status();
        keys.push_back(*appended);
        ++added;
    }
    return keys;
}

// The same in three statements whatever the number of parties: the stored keys of every name and
// number at once, then the new parties inserted together, each name and number once, in the order
// they first come.
Result<std::vector<qint64>> ImportStore::partyKeysOnServer(const tables::Table& table,
                                                           const std::vector<std::vector<std::string>>& rows,
                                                           qint64& added) {
    if (Status s = send(); !s)
        return s;
    using Identity = std::pair<std::string, std::string>; // name and number
    std::map<Identity, qint64> keyOf;
    std::vector<const std::vector<std::string>*> firsts; // the first row of each name and number
    std::vector<std::string_view> names, numbers;
    for (const std::vector<std::string>& row : rows) {
        if (keyOf.emplace(Identity{row.at(0), row.at(1)}, 0).second) {
            firsts.push_back(&row);
            names.push_back(row.at(0));
            numbers.push_back(row.at(1));
        }
    }
    const QStringList columns = table.names(false);
    sql::Query q(m_db);
    if (Status s = sql::exec(q,
                             QStringLiteral("SELECT u.n, u.t, (SELECT min(ID) FROM %1 WHERE COALESCE(%2, '') = u.n AND "
                                            "COALESCE(%3, '') = u.t) FROM unnest(CAST(? AS text[]), CAST(? AS text[])) "
                                            "AS u(n, t)")
                                 .arg(table.name, columns.at(0), columns.at(1)),
                             {textArray(names), textArray(numbers)});
        !s)
        return s;
    for (;;) {
        const sql::Step step = q.next();
        if (step == sql::Step::Failed)
            return q.status();
        if (step == sql::Step::End)
            break;
        if (!q.value(2).isNull())
            keyOf[Identity{textOf(q.value(0)), textOf(q.value(1))}] = q.value(2).toLongLong();
    }
    std::vector<std::vector<std::string_view>> newColumns(size_t(columns.size()));
    for (const std::vector<std::string>* row : firsts) {
        if (keyOf.at(Identity{row->at(0), row->at(1)}) != 0)
            continue;
        for (size_t c = 0; c < newColumns.size(); ++c)
            newColumns[c].push_back(c < row->size() ? std::string_view(row->at(c)) : std::string_view());
    }
    if (!newColumns.empty() && !newColumns.front().empty()) {
        QStringList arrays;
        QVariantList values;
        for (const std::vector<std::string_view>& column : newColumns) {
            arrays << QStringLiteral("CAST(? AS text[])");
            values << textArray(column);
        }
        if (Status s = sql::exec(q,
                                 QStringLiteral("INSERT INTO %1(%2) SELECT * FROM unnest(%3) RETURNING ID, "
                                                "COALESCE(%4, ''), COALESCE(%5, '')")
                                     .arg(table.name, table.list(false), arrays.join(QLatin1Char(',')),
                                          columns.at(0), columns.at(1)),
                                 values);
            !s)
            return s;
        for (;;) {
            const sql::Step step = q.next();
            if (step == sql::Step::Failed)
                return q.status();
            if (step == sql::Step::End)
                break;
            keyOf[Identity{textOf(q.value(1)), textOf(q.value(2))}] = q.value(0).toLongLong();
            ++added;
        }
    }
    std::vector<qint64> keys;
    keys.reserve(rows.size());
    for (const std::vector<std::string>& row : rows)
        keys.push_back(keyOf.at(Identity{row.at(0), row.at(1)}));
    return keys;
}

Result<bool> ImportStore::invoiceStored(std::string_view number) {
    sql::Query& q = preparedFor(&kStoredLookup);
    if (Status s = sql::execText(q, QStringLiteral("SELECT 1 FROM 主信息 WHERE 发票号 = ? LIMIT 1"), {number}); !s)
        return s;
    return sql::hasRow(q);
}

Result<std::vector<std::string>> ImportStore::storedAmong(const std::vector<std::string>& numbers) {
    std::vector<std::string> stored;
    if (!m_onServer) {
        for (const std::string& number : numbers) {
            const Result<bool> found = invoiceStored(number);
            if (!found)
                return found.status();
            if (*found)
                stored.push_back(number);
        }
        return stored;
    }
    sql::Query q(m_db);
    if (Status s = sql::exec(q, QStringLiteral("SELECT 发票号 FROM 主信息 WHERE 发票号 = ANY(CAST(? AS text[]))"),
                             {textArray(std::vector<std::string_view>(numbers.cbegin(), numbers.cend()))});
        !s)
        return s;
    for (;;) {
        const sql::Step step = q.next();
        if (step == sql::Step::Failed)
            return q.status();
        if (step == sql::Step::End)
            return stored;
        stored.push_back(textOf(q.value(0)));
    }
}

Status ImportStore::commit() {
    if (!m_transaction)
        return Status::failure(QStringLiteral("数据库错误：没有开始的事务"));
    if (Status s = send(); !s)
        return wholeFailure(s);
    // The prepared statements go back to the connection before the transaction ends.
    m_queries.clear();
    if (Status committed = m_transaction->commit(); !committed)
        return wholeFailure(committed);
    return Status::success();
}
