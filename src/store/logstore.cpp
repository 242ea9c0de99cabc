/*
 * Reads and writes the 操作日志 table: it adds entries through note, counts filtered entries, and
 * reads pages and their seek points for the log window, plus the history and last print of one
 * object. count, page and seekPoints all build their WHERE clause and bound values through
 * whereOf, so one Filter selects the same rows in each. Lists sort on 时间 in the chosen direction
 * and are read from a ListSeek position. LogBatch keeps the engine's log batch open for its own
 * lifetime.
 */
#include "store/logstore.h"

#include "store/engine.h"
#include "store/logrules.h"
#include "store/paging.h"
#include "store/recordfields.h"
#include "store/sqlquery.h"
#include "store/tables.h"

namespace {

const QString kSortKey = QStringLiteral("时间");

// " WHERE …" for `filter`, its values added to `values`. The period compares the stored text
// (yyyy-MM-dd HH:mm:ss), so it reads as a range of the time index.
QString whereOf(const LogStore::Filter& filter, QVariantList* values) {
    QStringList conditions;
    if (filter.from.isValid()) {
        conditions << QStringLiteral("时间 >= ?");
        *values << filter.from.toString(Qt::ISODate);
    }
    if (filter.to.isValid()) {
        // The end moves one day on and becomes exclusive, so every entry on the `to` day itself is
        // kept, whatever its time.
        conditions << QStringLiteral("时间 < ?");
        *values << filter.to.addDays(1).toString(Qt::ISODate);
    }
    const std::pair<const char*, const QString*> exact[] = {
        {"账户 = ?", &filter.account}, {"操作 = ?", &filter.action}, {"对象 = ?", &filter.object}};
    // An empty account, action or object sets no condition. Each value is appended right after its
    // condition, so the ? placeholders and the values stay in step.
    for (const auto& [condition, value] : exact) {
        if (!value->isEmpty()) {
            conditions << QString::fromUtf8(condition);
            *values << *value;
        }
    }
    return conditions.isEmpty() ? QString() : QStringLiteral(" WHERE ") + conditions.join(QStringLiteral(" AND "));
}

Qt::SortOrder directionOf(const std::optional<ListOrder<LogStore::Column>>& order) {
    // Only the direction of a chosen order is used; without one, the newest entries come first.
    return order ? order->direction : Qt::DescendingOrder;
}

QString selectEntries(const QString& where, const QString& order) {
    return QStringLiteral("SELECT %1 FROM 操作日志%2%3").arg(records::logEntry().list(), where, order);
}

} // namespace

LogBatch::LogBatch(const QSqlDatabase& db, const QString& action, const QString& object) : m_engine(Engine::of(db)) {
    // A connection with no engine leaves a failed status and begins no batch.
    m_status = m_engine ? m_engine->beginLogBatch(action, object) : Status::failure(QStringLiteral("数据库连接不可用"));
}

LogBatch::~LogBatch() {
    // The batch is ended only when it was begun, so a failed begin is never paired with an end.
    if (m_engine && m_status)
        m_engine->endLogBatch();
}

Status LogStore::note(const QString& action, const QString& object, const QString& content) {
    sql::Query q(m_db);
    // Time, account and workstation come from the engine's functions at insert time; the caller
    // supplies only the action, the object and the text.
    return sql::exec(q,
                     QStringLiteral("INSERT INTO 操作日志(时间, 账户, 工作站, 操作, 对象, 内容) VALUES("
                                    "hemlun_log_now(), hemlun_log_account(), hemlun_log_workstation(), ?, ?, ?)"),
                     {action, object, content});
}

Result<qint64> LogStore::count(const Filter& filter) const {
    QVariantList values;
    const QString where = whereOf(filter, &values);
    Result<QVariant> count = sql::singleValue(m_db, QStringLiteral("SELECT count(*) FROM 操作日志") + where, values);
    if (!count)
        return count.status();
    return count->toLongLong();
}

Result<QVector<SeekRow<LogEntry>>> LogStore::page(const Filter& filter, const std::optional<ListOrder<Column>>& order,
                                                  const ListSeek& seek, int limit) const {
    QVariantList values;
    const QString where = whereOf(filter, &values);
    records::SelectList selected;
    const records::Placed<LogEntry> entry = selected.add(records::logEntry());
    const records::PlacedValue sortValue = selected.add(kSortKey);
    // The sort key is selected beside the entry's columns, so each row carries the 时间 that serves
    // as the seek value after it.
    return paging::readPage(m_db, QStringLiteral("SELECT ") + selected.text() + QStringLiteral(" FROM 操作日志"),
                            where, values, kSortKey, directionOf(order), seek, limit, [&](const sql::Query& r) {
                                return SeekRow<LogEntry>{entry.read(r), sortValue.value(r)};
                            });
}

Result<QVector<ListSeek>> LogStore::seekPoints(const Filter& filter, const std::optional<ListOrder<Column>>& order,
                                               int every) const {
    QVariantList values;
    const QString where = whereOf(filter, &values);
    // Same filter and same sort key and direction as page, so the points mark places in the row
    // sequence that page reads.
    return paging::seekPoints(m_db,
                              QStringLiteral("SELECT 时间, ID FROM 操作日志") + where +
                                  paging::listOrder(kSortKey, directionOf(order)),
                              values, every);
}

Result<QVector<LogEntry>> LogStore::history(const QString& number) const {
    sql::Query q(m_db);
    // Oldest first; ID orders entries that share one 时间 value.
    if (Status s = sql::exec(q, selectEntries(QStringLiteral(" WHERE 对象 = ?"), QStringLiteral(" ORDER BY 时间, ID")),
                             {number});
        !s)
        return s;
    return sql::rows(q, [](const sql::Query& r) { return records::logEntry().read(r); });
}

Result<std::optional<LogEntry>> LogStore::lastPrint(const QString& number) const {
    sql::Query q(m_db);
    // The object's newest 打印 entry, with ID breaking a tie of equal times.
    if (Status s = sql::exec(q,
                             selectEntries(QStringLiteral(" WHERE 对象 = ? AND 操作 = ?"),
                                           QStringLiteral(" ORDER BY 时间 DESC, ID DESC LIMIT 1")),
                             {number, logrules::kPrinted});
        !s)
        return s;
    return sql::firstRow(q, [](const sql::Query& r) { return records::logEntry().read(r); });
}
