#pragma once

// A table model for lists of database rows that may be long (a hundred thousand invoices): it counts
// the rows with one query and reads them in pages as the view scrolls, sorts by a header click in
// SQL, and keeps each row as a typed record whose key is its `id` member, never text read back from
// a cell.
//
// How a list uses it:
//   1. The store offers count(filter) and page(filter, order, offset, limit), every value bound,
//      with an enum of the columns it can sort by (see PartyStore, GoodsStore).
//   2. A PagedSource<Record, Column> adapts the store and holds the filter (see
//      ui/storesource.h, the adapter over any such store).
//   3. The window describes its columns (header, text of a record, the store's column to sort by)
//      and makes the model:
//        auto* model = new PagedTableModel<Party, PartyStore::Column>(
//            std::make_unique<StoreSource<PartyStore, Party>>(store), columns, this);
//        if (Status s = model->reload(); !s) showDatabaseError(this, s.error());
//        connect(model, &PagedTableModelBase::readFailed, ...); // a later page that fails
//      and puts it in a QTreeView or QTableView (setSortingEnabled(true) for header sorting).
//   4. A new filter: set it on the source, then reload().
//
// Rows read from the store show their texts with blanks trimmed (showStoredTrimmed), but keep the
// record as stored. Rows the window adds or changes while it is open (append, replace) show their
// texts as typed; added rows stay after every row read from the store. A page that cannot be read
// empties the list and emits readFailed: a list never looks complete when it is not.

#include "base/listorder.h"
#include "base/result.h"

#include <QAbstractTableModel>
#include <QSet>
#include <QString>
#include <QVector>
#include <functional>
#include <memory>
#include <optional>

// Where a paged list takes its rows from, for one record type. `Column` names the columns the
// source can sort by; `order` nullopt means the source's natural order. The filter belongs to the
// source: change it, then reload the model.
template <typename Record, typename Column> class PagedSource {
public:
    virtual ~PagedSource() = default;
    virtual Result<qint64> count() const = 0;
    // At most `limit` records from position `offset` of the order.
    virtual Result<QVector<Record>> rows(const std::optional<ListOrder<Column>>& order, qint64 offset,
                                         int limit) const = 0;
};

// One column of a paged list.
template <typename Record, typename Column> struct PagedColumn {
    QString header;
    std::function<QString(const Record&)> text;
    std::optional<Column> sortBy; // nullopt: a click on this header does not sort
    Qt::Alignment alignment = Qt::AlignLeft | Qt::AlignVCenter; // amounts stand right-aligned
};

// What every paged list offers whatever its record type, for windows that handle rows by key.
class PagedTableModelBase : public QAbstractTableModel {
    Q_OBJECT
public:
    // Counts the rows again and reads the first page; on failure the list is empty.
    virtual Status reload() = 0;
    // The rows the source held at the last reload, give or take the rows added and removed since.
    virtual qint64 totalCount() const = 0;
    virtual qint64 keyAt(int row) const = 0;
    // Removes the row from the list (the caller has removed the record from the store).
    virtual void removeAt(int row) = 0;

signals:
    // A page read while scrolling failed; the list has been emptied.
    void readFailed(const QString& reason);

protected:
    using QAbstractTableModel::QAbstractTableModel;
};

template <typename Record, typename Column> class PagedTableModel : public PagedTableModelBase {
public:
    using Source = PagedSource<Record, Column>;
    using Columns = QVector<PagedColumn<Record, Column>>;

    // Rows read per page: a few screens' worth, so that opening costs one short query.
    static constexpr int kDefaultPageSize = 256;

    PagedTableModel(std::unique_ptr<Source> source, Columns columns, QObject* parent = nullptr)
        : PagedTableModelBase(parent), m_source(std::move(source)), m_columns(std::move(columns)) {}

    Source& source() const { return *m_source; }
    void setPageSize(int rows) { m_pageSize = qMax(1, rows); }
    void setShowStoredTrimmed(bool trimmed) { m_showStoredTrimmed = trimmed; }
    const std::optional<ListOrder<Column>>& order() const { return m_order; }

    const Record& record(int row) const { return m_rows.at(row).record; }

    // A record the window has added to the store: shown as typed, after every stored row.
    void append(Record record) {
        const int at = int(m_rows.size());
        beginInsertRows(QModelIndex(), at, at);
        m_keys.insert(record.id);
        m_rows.append({std::move(record), true});
        ++m_added;
        ++m_total;
        endInsertRows();
    }

    // The window has changed the row's record in the store: shown as typed, in place.
    void replace(int row, Record record) {
        m_keys.insert(record.id);
        m_rows[row] = {std::move(record), true};
        ++m_slack; // the change may have moved the record past the read point
        emit dataChanged(index(row, 0), index(row, columnCount() - 1));
    }

    Status reload() override {
        beginResetModel();
        clearRows();
        Status result = countRows();
        if (result)
            result = readPage(Notify::No);
        if (!result)
            clearRows();
        endResetModel();
        return result;
    }

    qint64 totalCount() const override { return m_total; }
    qint64 keyAt(int row) const override { return m_rows.at(row).record.id; }

    void removeAt(int row) override {
        beginRemoveRows(QModelIndex(), row, row);
        m_keys.remove(m_rows.at(row).record.id);
        if (row >= m_rows.size() - m_added)
            --m_added;
        m_rows.remove(row);
        --m_total;
        ++m_slack; // the rows after it in the store moved up by one
        endRemoveRows();
    }

    int rowCount(const QModelIndex& parent = QModelIndex()) const override {
        return parent.isValid() ? 0 : int(m_rows.size());
    }
    int columnCount(const QModelIndex& parent = QModelIndex()) const override {
        return parent.isValid() ? 0 : int(m_columns.size());
    }

    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override {
        if (index.isValid() && role == Qt::TextAlignmentRole)
            return int(m_columns.at(index.column()).alignment);
        if (!index.isValid() || (role != Qt::DisplayRole && role != Qt::ToolTipRole))
            return {};
        const Row& row = m_rows.at(index.row());
        const QString text = m_columns.at(index.column()).text(row.record);
        return row.asTyped || !m_showStoredTrimmed ? text : text.trimmed();
    }

    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override {
        if (orientation != Qt::Horizontal || role != Qt::DisplayRole || section < 0 ||
            section >= m_columns.size())
            return {};
        return m_columns.at(section).header;
    }

    bool canFetchMore(const QModelIndex& parent) const override { return !parent.isValid() && !m_atEnd; }

    void fetchMore(const QModelIndex& parent) override {
        if (parent.isValid() || m_atEnd)
            return;
        if (Status s = readPage(Notify::Yes); !s) {
            beginResetModel();
            clearRows();
            endResetModel();
            emit readFailed(s.error());
        }
    }

    // A header click: the column's store order, or the natural order for column -1. A column that
    // does not sort leaves the list as it is.
    void sort(int column, Qt::SortOrder direction = Qt::AscendingOrder) override {
        std::optional<ListOrder<Column>> wanted;
        if (column >= 0) {
            if (column >= m_columns.size() || !m_columns.at(column).sortBy)
                return;
            wanted = ListOrder<Column>{*m_columns.at(column).sortBy, direction};
        }
        if (wanted == m_order)
            return;
        m_order = wanted;
        if (Status s = reload(); !s)
            emit readFailed(s.error());
    }

private:
    struct Row {
        Record record;
        bool asTyped = false;
    };

    void clearRows() {
        m_rows.clear();
        m_keys.clear();
        m_added = 0;
        m_consumed = 0;
        m_slack = 0;
        m_total = 0;
        m_atEnd = true;
    }

    Status countRows() {
        Result<qint64> counted = m_source->count();
        if (!counted)
            return counted.status();
        m_total = *counted;
        m_atEnd = false;
        return Status::success();
    }

    // Reads the next page of the store's order. Every change made in this window since the last
    // page may have moved one record across the read point, so the page starts that many rows
    // earlier and passes over records already shown: no row is skipped and none shows twice.
    enum class Notify { No, Yes }; // No: inside a model reset
    Status readPage(Notify notify) {
        const qint64 start = qMax<qint64>(0, m_consumed - m_slack);
        const int limit = m_pageSize + int(m_consumed - start);
        Result<QVector<Record>> page = m_source->rows(m_order, start, limit);
        if (!page)
            return page.status();
        QVector<Row> fresh;
        fresh.reserve(page->size());
        for (Record& record : page.value()) {
            if (m_keys.contains(record.id))
                continue;
            m_keys.insert(record.id);
            fresh.append({std::move(record), false});
        }
        m_consumed = start + page->size();
        m_slack = 0;
        m_atEnd = page->size() < limit;
        if (!fresh.isEmpty()) {
            const int at = int(m_rows.size()) - m_added; // before the rows added in this window
            if (notify == Notify::Yes)
                beginInsertRows(QModelIndex(), at, at + int(fresh.size()) - 1);
            m_rows.insert(at, fresh.size(), Row());
            std::move(fresh.begin(), fresh.end(), m_rows.begin() + at);
            if (notify == Notify::Yes)
                endInsertRows();
        }
        return Status::success();
    }

    std::unique_ptr<Source> m_source;
    Columns m_columns;
    std::optional<ListOrder<Column>> m_order;
    int m_pageSize = kDefaultPageSize;
    bool m_showStoredTrimmed = true;

    QVector<Row> m_rows; // rows read from the store, then the rows added in this window
    QSet<qint64> m_keys; // keys of every row shown
    int m_added = 0;
    qint64 m_consumed = 0; // rows of the store's order read so far: the next page's offset
    int m_slack = 0;       // changes made in this window since the last page
    qint64 m_total = 0;
    bool m_atEnd = true;
};
