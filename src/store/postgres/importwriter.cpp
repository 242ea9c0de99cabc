#include "store/postgres/importwriter.h"

#include "store/importwriter.h"
#include "store/postgres/statements.h"

#include <QStringList>
#include <map>
#include <utility>

namespace postgresql {
namespace {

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

// Hands every remaining row of `q` to `take`; a failed step fails the whole read.
template <typename Take> Status eachRow(sql::Query& q, Take take) {
    for (;;) {
        switch (q.next()) {
        case sql::Step::Row:
            take(std::as_const(q));
            break;
        case sql::Step::End:
            return Status::success();
        case sql::Step::Failed:
            return q.status();
        }
    }
}

// The rows kept and sent in batches with COPY, and the parties and stored numbers looked for a
// batch at a time: each statement costs a round trip to the server.
class ServerImportWriter final : public ImportWriter {
public:
    using ImportWriter::ImportWriter;

    bool sendsInBatches() const override { return true; }

    Result<qint64> append(const tables::Table& table, const importrows::Insert& insert,
                          const Values& values) override {
        if (m_batchTable != &table)
            if (Status s = send(); !s)
                return s;
        m_batchTable = &table;
        keep(insert, values);
        return qint64(0);
    }

    qint64 heldBytes() const override { return m_batch.size(); }

    Status send() override {
        if (m_batch.isEmpty() || !m_batchTable)
            return Status::success();
        // A number another workstation stored since it was looked for fails the batch; the transaction
        // goes on from before it, so that the caller can look for which number it was.
        const bool headers = m_batchTable == &tables::invoiceHeaders();
        const QString savepoint = QStringLiteral("import_batch");
        Status sent = copyIn(m_db, m_batchTable->name, m_batchTable->list(false), QByteArrayView(m_batch),
                             headers ? savepoint : QString());
        m_batch.clear();
        sql::Query q(m_db);
        if (headers && sent.is(ErrorKind::Conflict))
            if (Status s = sql::exec(q, QStringLiteral("ROLLBACK TO SAVEPOINT ") + savepoint); !s)
                return s;
        return sent;
    }

    Result<std::vector<std::string>> storedAmong(const std::vector<std::string>& numbers) override {
        std::vector<std::string> stored;
        sql::Query q(m_db);
        if (Status s = sql::exec(
                q, QStringLiteral("SELECT 发票号 FROM 主信息 WHERE 发票号 = ANY(CAST(? AS text[]))"),
                {textArray(std::vector<std::string_view>(numbers.cbegin(), numbers.cend()))});
            !s)
            return s;
        if (Status s = eachRow(q, [&](const sql::Query& r) { stored.push_back(textOf(r.value(0))); }); !s)
            return s;
        return stored;
    }

    // The same in three statements whatever the number of parties: the stored keys of every name and
    // number at once, then the new parties inserted together, each name and number once, in the order
    // they first come.
    Result<std::vector<qint64>> partyKeys(const tables::Table& table,
                                          const std::vector<std::vector<std::string>>& rows,
                                          qint64& added) override {
        added = 0;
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
        if (Status s = sql::exec(
                q,
                QStringLiteral("SELECT u.n, u.t, (SELECT min(ID) FROM %1 WHERE COALESCE(%2, '') = u.n AND "
                               "COALESCE(%3, '') = u.t) FROM unnest(CAST(? AS text[]), CAST(? AS text[])) "
                               "AS u(n, t)")
                    .arg(table.name, columns.at(0), columns.at(1)),
                {textArray(names), textArray(numbers)});
            !s)
            return s;
        const Status found = eachRow(q, [&](const sql::Query& r) {
            if (!r.value(2).isNull())
                keyOf[Identity{textOf(r.value(0)), textOf(r.value(1))}] = r.value(2).toLongLong();
        });
        if (!found)
            return found;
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
            if (Status s =
                    sql::exec(q,
                              QStringLiteral("INSERT INTO %1(%2) SELECT * FROM unnest(%3) RETURNING ID, "
                                             "COALESCE(%4, ''), COALESCE(%5, '')")
                                  .arg(table.name, table.list(false), arrays.join(QLatin1Char(',')),
                                       columns.at(0), columns.at(1)),
                              values);
                !s)
                return s;
            const Status made = eachRow(q, [&](const sql::Query& r) {
                keyOf[Identity{textOf(r.value(1)), textOf(r.value(2))}] = r.value(0).toLongLong();
                ++added;
            });
            if (!made)
                return made;
        }
        std::vector<qint64> keys;
        keys.reserve(rows.size());
        for (const std::vector<std::string>& row : rows)
            keys.push_back(keyOf.at(Identity{row.at(0), row.at(1)}));
        return keys;
    }

private:
    void keep(const importrows::Insert& insert, const Values& values) {
        const std::vector<bool>& numbers = insert.numbers;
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

    // The rows kept for send(), of one table, in COPY's text form.
    const tables::Table* m_batchTable = nullptr;
    QByteArray m_batch;
};

} // namespace

std::unique_ptr<ImportWriter> importWriter(const QSqlDatabase& db) {
    return std::make_unique<ServerImportWriter>(db);
}

} // namespace postgresql
