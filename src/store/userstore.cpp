/*
 * Reads and writes the rows of 用户表 through records::user(), which gives both the selected column
 * list and the bound values, so the SQL text and the User fields follow one order. Single
 * statements run directly on the shared connection. insertAndUpdate and removeKeepingOneUsable put
 * several statements in one Transaction, and any early return before commit() leaves the
 * destructor to roll them back.
 */
#include "store/userstore.h"

#include "store/recordfields.h"
#include "store/sqldialect.h"
#include "store/sqlquery.h"
#include "store/transaction.h"

namespace {
User userFrom(const sql::Query& q) {
    return records::user().read(q);
}
} // namespace

Result<QVector<User>> UserStore::list() const {
    sql::Query q(m_db);
    if (Status s = sql::exec(q, QStringLiteral("SELECT %1 FROM 用户表 ORDER BY ID").arg(records::user().list())); !s)
        return s;
    return sql::rows(q, userFrom);
}

Result<int> UserStore::count() const {
    Result<QVariant> count = sql::singleValue(m_db, QStringLiteral("SELECT count(*) FROM 用户表"));
    if (!count)
        return count.status();
    return count->toInt();
}

// The name goes through the dialect's case-insensitive comparison; when several names differ only
// in case, ORDER BY ID LIMIT 1 returns the lowest ID.
Result<std::optional<User>> UserStore::byName(const QString& name) const {
    sql::Query q(m_db);
    if (Status s = sql::exec(q,
                             QStringLiteral("SELECT %1 FROM 用户表 WHERE ").arg(records::user().list()) +
                                 dialectOf(m_db).equalsIgnoringCase(QStringLiteral("用户名")) +
                                 QStringLiteral(" ORDER BY ID LIMIT 1"),
                             {name});
        !s)
        return s;
    return sql::firstRow(q, userFrom);
}

Result<qint64> UserStore::insert(const User& user) {
    sql::Query q(m_db);
    // Built once on the first call. insertStatement leaves out the key and the row version, so the
    // new row's ID is read back from lastInsertId().
    static const QString insertUser = tables::insertStatement(tables::users());
    if (Status s = sql::exec(q, insertUser, records::user().values(user)); !s)
        return s;
    return q.lastInsertId().toLongLong();
}

Status UserStore::update(const User& user) {
    sql::Query q(m_db);
    static const QString updateUser = tables::updateStatement(tables::users(), QStringLiteral("ID"));
    return sql::exec(q, updateUser, records::user().updateValues(user, QStringLiteral("ID")));
}

Result<qint64> UserStore::insertAndUpdate(const User& user, const QVector<User>& changed) {
    Transaction tx(m_db);
    if (!tx.started())
        return Status::failure(tx.error());
    // The updates run before the insert; the first failure returns before commit(), so none of
    // them is kept.
    for (const User& row : changed) {
        if (Status s = update(row); !s)
            return s;
    }
    Result<qint64> id = insert(user);
    if (!id)
        return id;
    if (Status s = tx.commit(); !s)
        return s;
    return id;
}

Status UserStore::remove(qint64 id) {
    sql::Query q(m_db);
    return sql::exec(q, QStringLiteral("DELETE FROM 用户表 WHERE ID=?"), {id});
}

Status UserStore::removeKeepingOneUsable(qint64 id, const std::function<bool(const User&)>& canLogIn) {
    // Write mode plus the dialect's forUpdate() suffix hold the rows from the count to the delete.
    Transaction tx(m_db, Transaction::Mode::Write);
    if (!tx.started())
        return tx.status();
    sql::Query q(m_db);
    if (Status s = sql::exec(q, QStringLiteral("SELECT ID,用户名,密码 FROM 用户表 ORDER BY ID") +
                                    dialectOf(m_db).forUpdate());
        !s)
        return s;
    Result<QVector<User>> all = sql::rows(q, userFrom);
    if (!all)
        return all.status();
    // With users 1 (accepted by canLogIn) and 2 (not accepted), removing 1 gives removingUsable
    // true and othersUsable 0, so it is refused; removing 2 goes ahead. An id not in the table
    // leaves removingUsable false, and the DELETE removes nothing.
    int othersUsable = 0;
    bool removingUsable = false;
    for (const User& user : *all) {
        if (user.id == id)
            removingUsable = canLogIn(user);
        else if (canLogIn(user))
            ++othersUsable;
    }
    if (removingUsable && othersUsable == 0)
        return Status::failure(ErrorKind::Refused, QStringLiteral("至少需要保留一个用户！"));
    if (Status s = remove(id); !s)
        return s;
    return tx.commit();
}
