#pragma once

#include "store/database.h"
#include "store/records.h"

#include <QVector>
#include <optional>

namespace sql {
class Query;
}

// Buyers (购货单位, columns G_…) and sellers (销货单位, columns X_… with payee, reviewer and drawer).
class PartyStore {
public:
    enum class Kind { Buyer, Seller };
    enum class Order { Entry, NewestFirst };

    PartyStore(const Database& db, Kind kind) : m_db(db.connection()), m_kind(kind) {}

    Result<QVector<Party>> list(Order order = Order::Entry) const;
    // The first party (in order of entry) with exactly this name.
    Result<std::optional<Party>> byName(const QString& name) const;
    Result<std::optional<Party>> byId(qint64 id) const;
    // Returns the new ID.
    Result<qint64> insert(const Party& party);
    Status update(const Party& party);
    Status remove(qint64 id);
    // How many invoices name this party as their buyer (or seller).
    Result<int> invoicesUsing(qint64 id) const;

private:
    QString table() const;
    QString columns() const;
    Party partyFrom(const sql::Query& q) const;
    Result<std::optional<Party>> one(const QString& where, const QVariant& value) const;

    QSqlDatabase m_db;
    Kind m_kind;
};
