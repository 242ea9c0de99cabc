#pragma once

#include "base/listorder.h"
#include "base/listseek.h"
#include "store/database.h"
#include "store/picksearch.h"
#include "store/records.h"

#include <QStringList>
#include <QVector>
#include <optional>

namespace sql {
class Query;
}

// The names of every party with their keys, side by side: what a name list needs and no more.
struct PartyNames {
    QVector<qint64> ids;
    QStringList names;
};

// Buyers (购货单位, columns G_…) and sellers (销货单位, columns X_… with payee, reviewer and drawer).
class PartyStore {
public:
    enum class Kind { Buyer, Seller };
    enum class Order { Entry, NewestFirst };
    // The columns a paged list may sort by, in the order of the party's fields (records::buyer,
    // records::seller); the payee, reviewer and drawer exist for sellers only.
    enum class Column { Id, Name, TaxId, AddressPhone, Bank, Payee, Reviewer, Drawer };
    // Which parties a paged list shows: every one, or those whose name contains the text.
    struct Filter {
        QString nameContains;
    };

    PartyStore(const Database& db, Kind kind) : m_db(db.connection()), m_kind(kind) {}

    Result<QVector<Party>> list(Order order = Order::Entry) const;
    // Keys and names only, for the name lists that hold every party.
    Result<PartyNames> names(Order order = Order::Entry) const;
    // What a picker offers for `typed`: see picksearch::find; the detail is the 纳税人识别号.
    Result<QVector<PickEntry>> search(const QString& typed, const std::optional<PickEntry>& after,
                                      int limit) const;
    // The first party (in order of entry) with exactly this name.
    Result<std::optional<Party>> byName(const QString& name) const;
    Result<std::optional<Party>> byId(qint64 id) const;
    // How many parties the filter lets through, and `limit` of them from `seek` on, in `order`
    // (nullopt: order of entry), each with its sort value; and a place to seek from for every
    // `every` of them (see paging::seekPoints).
    Result<qint64> count(const Filter& filter) const;
    Result<QVector<SeekRow<Party>>> page(const Filter& filter, const std::optional<ListOrder<Column>>& order,
                                         const ListSeek& seek, int limit) const;
    Result<QVector<ListSeek>> seekPoints(const Filter& filter, const std::optional<ListOrder<Column>>& order,
                                         int every) const;
    // Returns the new ID.
    Result<qint64> insert(const Party& party);
    Status update(const Party& party);
    Status remove(qint64 id);
    // How many invoices name this party as their buyer (or seller).
    Result<int> invoicesUsing(qint64 id) const;

    QString table() const;
    QString columns() const;

private:
    QString nameColumn() const;
    std::optional<QString> columnName(Column column) const;
    Party partyFrom(const sql::Query& q) const;
    Result<std::optional<Party>> one(const QString& where, const QVariant& value) const;

    QSqlDatabase m_db;
    Kind m_kind;
};
