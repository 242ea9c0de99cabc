#include "store/voidstore.h"

#include "store/sqlquery.h"
#include "store/transaction.h"

namespace {

const QString kColumns = QStringLiteral("发票号, 作废原因, 作废账户, 作废工作站, 作废时间");

VoidMark readMark(const sql::Query& r) {
    return VoidMark{sql::text(r.value(0)), sql::text(r.value(1)), sql::text(r.value(2)), sql::text(r.value(3)),
                    QDateTime::fromString(sql::text(r.value(4)), Qt::ISODate)};
}

} // namespace

Result<std::optional<VoidMark>> VoidStore::markOf(const QString& number) const {
    sql::Query q(m_db);
    if (Status s = sql::exec(q, QStringLiteral("SELECT %1 FROM 作废发票 WHERE 发票号 = ?").arg(kColumns), {number}); !s)
        return s;
    return sql::firstRow(q, readMark);
}

Status VoidStore::markVoided(const VoidMark& mark) {
    Transaction tx(m_db, Transaction::Mode::Write);
    if (!tx.started())
        return tx.status();
    sql::Query check(m_db);
    if (Status s = sql::exec(check, QStringLiteral("SELECT (SELECT count(*) FROM 主信息 WHERE 发票号 = ?), "
                                                   "(SELECT count(*) FROM 作废发票 WHERE 发票号 = ?)"),
                             {mark.number, mark.number});
        !s)
        return s;
    const Result<std::optional<std::pair<qint64, qint64>>> counts = sql::firstRow(
        check, [](const sql::Query& r) { return std::make_pair(r.value(0).toLongLong(), r.value(1).toLongLong()); });
    if (!counts)
        return counts.status();
    const auto [stored, voided] = counts->value_or(std::make_pair(qint64(0), qint64(0)));
    if (stored == 0)
        return Status::failure(ErrorKind::Refused, QStringLiteral("未找到发票号%1，可能已被其他工作站删除。").arg(mark.number));
    if (voided > 0)
        return Status::failure(ErrorKind::Refused, QStringLiteral("发票号%1已作废。").arg(mark.number));
    sql::Query insert(m_db);
    if (Status s = sql::exec(insert, QStringLiteral("INSERT INTO 作废发票(%1) VALUES(?,?,?,?,?)").arg(kColumns),
                             {mark.number, mark.reason, mark.account, mark.workstation,
                              mark.time.toString(Qt::ISODate)});
        !s)
        return s;
    return tx.commit();
}
