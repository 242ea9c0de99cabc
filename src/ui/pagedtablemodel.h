#pragma once

// A table model for lists of database rows that may be long (a million invoices): it counts the
// rows with one query and reads them in pages as the view scrolls, sorts by a header click in SQL,
// and keeps each row as a typed record whose key is its `id` member, never text read back from a
// cell.
//
// How a list uses it:
//   1. The store offers count(filter), page(filter, order, seek, limit) and seekPoints(filter,
//      order, every), every value bound, with an enum of the columns it can sort by (see PartyStore,
//      GoodsStore).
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
// The model counts every row at once and reads a row's page only when the view shows it (or the
// window asks for its record), so End and the scroll bar reach the last row at once. A page is read
// by seeking from a row next to it (after the page before, before the page after), from the end of
// the list, or, for a jump far from every page held, from a place to seek from that one read of the
// list's sort values and keys gives; never by counting rows from the top. Only the pages near the
// last one read are held, so memory stays flat however far the list is scrolled.
//
// Rows read from the store show their texts with blanks trimmed (showStoredTrimmed), but keep the
// record as stored. Rows the window adds or changes while it is open (append, replace) show their
// texts as typed; added rows stay after every row read from the store. A page that cannot be read
// empties the list and emits readFailed: a list never looks complete when it is not.

#include "base/listorder.h"
#include "base/listseek.h"
#include "base/result.h"

#include <QAbstractTableModel>
#include <QGuiApplication>
#include <QPalette>
#include <QSet>
#include <QString>
#include <QVariant>
#include <QVector>
#include <algorithm>
#include <functional>
#include <limits>
#include <memory>
#include <optional>
#include <vector>

// Where a paged list takes its rows from, for one record type. `Column` names the columns the
// source can sort by; `order` nullopt means the source's natural order. The filter belongs to the
// source: change it, then reload the model.
template <typename Record, typename Column> class PagedSource {
public:
    using Order = std::optional<ListOrder<Column>>;
    virtual ~PagedSource() = default;
    virtual Result<qint64> count() const = 0;
    // At most `limit` records from `seek` on, in the list's order, each with its sort value.
    virtual Result<QVector<SeekRow<Record>>> rows(const Order& order, const ListSeek& seek,
                                                  int limit) const = 0;
    // A place to seek from for every `every` records of the list (see paging::seekPoints).
    virtual Result<QVector<ListSeek>> seekPoints(const Order& order, int every) const = 0;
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
    // Reads the first page at once and leaves the count to the caller (a count that reads a whole
    // long list is better run apart): until setCount(), the list holds the rows read so far and reads
    // more as the view reaches its end. A first page that is not full is the whole list.
    virtual Status reloadCountingApart() = 0;
    // The count of the list read by the last reload, taken apart: every row counts from now on.
    virtual void setCount(qint64 rows) = 0;
    // Reads the list anew where it stands, after changes made elsewhere: counts it again (or takes
    // `count`, counted apart by the caller) and reads the rows as the view asks for them. The
    // selection and the current row follow their records when these are still near where they
    // were (a page or so either way; rows added or removed above them); a record gone from there
    // leaves the selection. The view keeps its scroll position. A count that fails changes
    // nothing; a page that fails to read leaves its rows to be read again when shown.
    virtual Status refresh(std::optional<qint64> count = std::nullopt) = 0;
    // Whether the list counts every row (false while a count taken apart is still to come).
    virtual bool counted() const = 0;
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

    // Rows read per page: a few screens' worth, so that showing a screen costs one short query.
    static constexpr int kDefaultPageSize = 256;
    // Pages held at once: the screen, a few pages either side of it and a selection's ends.
    static constexpr int kHeldPages = 8;

    PagedTableModel(std::unique_ptr<Source> source, Columns columns, QObject* parent = nullptr)
        : PagedTableModelBase(parent), m_source(std::move(source)), m_columns(std::move(columns)) {}

    Source& source() const { return *m_source; }
    void setPageSize(int rows) { m_pageSize = qMax(1, rows); }
    void setShowStoredTrimmed(bool trimmed) { m_showStoredTrimmed = trimmed; }
    // Rows whose record `dimmed` holds show their text in the palette's disabled colour (a voided
    // invoice: still listed, no longer in force).
    void setDimmed(std::function<bool(const Record&)> dimmed) { m_dimmed = std::move(dimmed); }
    const std::optional<ListOrder<Column>>& order() const { return m_order; }

    // The row's record, read from the store first when it has not been shown yet. A row that
    // cannot be read gives an empty record (and the list empties, see readFailed).
    const Record& record(int row) const {
        ensureRead(row);
        static const Row none;
        const Row* at = m_slots.at(row).get();
        return at ? at->record : none.record;
    }

    // A record the window has added to the store: shown as typed, after every stored row.
    void append(Record record) {
        const int at = int(m_slots.size());
        beginInsertRows(QModelIndex(), at, at);
        m_slots.push_back(std::make_unique<Row>(Row{std::move(record), QVariant(), true}));
        ++m_added;
        m_inStoreOrder = false; // the store holds it somewhere in its order, not necessarily last
        endInsertRows();
    }

    // The window has changed the row's record in the store: shown as typed, in place.
    void replace(int row, Record record) {
        m_slots[row] = std::make_unique<Row>(Row{std::move(record), QVariant(), true});
        m_inStoreOrder = false; // the change may have moved the record in the store's order
        emit dataChanged(index(row, 0), index(row, columnCount() - 1));
    }

    Status reload() override {
        beginResetModel();
        clearRows();
        m_countsApart = false;
        Result<qint64> counted = m_source->count();
        Status result = counted.status();
        if (result) {
            m_slots.resize(size_t(*counted));
            result = readPage(0);
        }
        if (!result)
            clearRows();
        endResetModel();
        return result;
    }

    Status reloadCountingApart() override {
        beginResetModel();
        clearRows();
        m_countsApart = true;
        Result<QVector<SeekRow<Record>>> first = m_source->rows(m_order, ListSeek::start(), m_pageSize);
        Status result = first.status();
        if (result) {
            m_counted = first->size() < m_pageSize;
            appendRead(std::move(first.value()));
        } else {
            clearRows();
        }
        endResetModel();
        return result;
    }

    void setCount(qint64 rows) override {
        if (m_counted)
            return;
        m_counted = true;
        const qint64 stored = qint64(m_slots.size()) - m_added;
        if (rows > stored) {
            beginInsertRows(QModelIndex(), int(stored), int(rows - 1));
            std::vector<std::unique_ptr<Row>> unread(size_t(rows - stored));
            m_slots.insert(m_slots.begin() + stored, std::make_move_iterator(unread.begin()),
                           std::make_move_iterator(unread.end()));
            endInsertRows();
        }
        // Fewer than read: the list changed in between; the rows read stay, each a real record.
    }

    bool counted() const override { return m_counted; }

    Status refresh(std::optional<qint64> count = std::nullopt) override {
        if (!count) {
            const Result<qint64> counted = m_source->count();
            if (!counted)
                return counted.status();
            count = *counted;
        }
        emit layoutAboutToBeChanged();
        const QModelIndexList before = persistentIndexList();
        QVector<std::optional<qint64>> keys;
        for (const QModelIndex& at : before) {
            const Row* row = at.row() < int(m_slots.size()) ? m_slots[size_t(at.row())].get() : nullptr;
            keys << (row ? std::optional<qint64>(row->record.id) : std::nullopt);
        }
        clearRows();
        m_slots.resize(size_t(*count));
        Status read = Status::success();
        QModelIndexList after;
        for (int k = 0; k < before.size(); ++k) {
            const QModelIndex& at = before[k];
            std::optional<int> row;
            if (!keys[k])
                row = at.row() < int(*count) ? std::optional<int>(at.row()) : std::nullopt; // not shown yet
            else if (read)
                row = rowNear(*keys[k], at.row(), read);
            after << (row ? index(*row, at.column()) : QModelIndex());
        }
        changePersistentIndexList(before, after);
        emit layoutChanged();
        return read;
    }

    // While the count is still to come, more rows are read once the view has shown one near the end
    // of the rows read. A tree view asks for more whenever it lays out, before it shows anything: on
    // an order without an index, each needless read is a scan of the whole table.
    bool canFetchMore(const QModelIndex& parent) const override {
        return !parent.isValid() && !m_counted && !m_failed && m_inStoreOrder && m_endInSight;
    }
    void fetchMore(const QModelIndex& parent) override {
        if (!canFetchMore(parent))
            return;
        m_endInSight = false;
        const qint64 stored = qint64(m_slots.size()) - m_added;
        const Row* last = stored > 0 ? m_slots[size_t(stored - 1)].get() : nullptr;
        Result<QVector<SeekRow<Record>>> more = m_source->rows(
            m_order, last ? ListSeek::after(last->value, last->record.id) : ListSeek::start(), m_pageSize);
        if (!more) {
            m_failed = true;
            emit readFailed(more.error());
            return;
        }
        if (more->size() < m_pageSize)
            m_counted = true; // the end of the list is reached: every row is read
        if (more->isEmpty())
            return;
        beginInsertRows(QModelIndex(), int(stored), int(stored + more->size() - 1));
        appendRead(std::move(more.value()));
        endInsertRows();
        hold((stored + more->size() - 1) / m_pageSize);
    }

    qint64 totalCount() const override { return qint64(m_slots.size()); }
    qint64 keyAt(int row) const override { return record(row).id; }

    void removeAt(int row) override {
        beginRemoveRows(QModelIndex(), row, row);
        if (row >= int(m_slots.size()) - m_added)
            --m_added;
        // A stored row went from the store as from the list: the rows after it move up in both.
        m_slots.erase(m_slots.begin() + row);
        m_seekPoints.reset(); // they name the rows at positions that have moved
        endRemoveRows();
    }

    // Every row counts from the start, read or not: End and the scroll bar reach the last row at
    // once, and the view asks only for the rows it shows.
    int rowCount(const QModelIndex& parent = QModelIndex()) const override {
        return parent.isValid() ? 0 : int(m_slots.size());
    }
    int columnCount(const QModelIndex& parent = QModelIndex()) const override {
        return parent.isValid() ? 0 : int(m_columns.size());
    }

    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override {
        if (index.isValid() && role == Qt::TextAlignmentRole)
            return int(m_columns.at(index.column()).alignment);
        if (index.isValid() && role == Qt::ForegroundRole)
            return foreground(index.row());
        if (!index.isValid() || (role != Qt::DisplayRole && role != Qt::ToolTipRole))
            return {};
        ensureRead(index.row());
        noteShown(index.row());
        const Row* row = m_slots.at(index.row()).get();
        if (!row)
            return {};
        const QString text = m_columns.at(index.column()).text(row->record);
        return row->asTyped || !m_showStoredTrimmed ? text : text.trimmed();
    }

    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override {
        if (orientation != Qt::Horizontal || role != Qt::DisplayRole || section < 0 ||
            section >= m_columns.size())
            return {};
        return m_columns.at(section).header;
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
        // Another order lists the same rows: a count taken apart still holds, or is still to come.
        const std::optional<qint64> total =
            m_countsApart && m_counted ? std::optional<qint64>(totalCount()) : std::nullopt;
        if (Status s = m_countsApart ? reloadCountingApart() : reload(); !s) {
            emit readFailed(s.error());
            return;
        }
        if (total)
            setCount(*total);
    }

private:
    QVariant foreground(int row) const {
        if (!m_dimmed)
            return {};
        ensureRead(row); // a view asks for the colour before the text
        const Row* at = m_slots.at(row).get();
        if (!at || !m_dimmed(at->record))
            return {};
        return QGuiApplication::palette().color(QPalette::Disabled, QPalette::Text);
    }

    struct Row {
        Record record;
        QVariant value; // in the sorted column, to seek from; stored rows only
        bool asTyped = false;
    };

    // Rows read in order after the stored rows read so far (before the rows the window added).
    void appendRead(QVector<SeekRow<Record>> rows) {
        const qint64 stored = qint64(m_slots.size()) - m_added;
        std::vector<std::unique_ptr<Row>> read;
        read.reserve(size_t(rows.size()));
        for (SeekRow<Record>& row : rows)
            read.push_back(std::make_unique<Row>(Row{std::move(row.record), std::move(row.value), false}));
        m_slots.insert(m_slots.begin() + stored, std::make_move_iterator(read.begin()),
                       std::make_move_iterator(read.end()));
    }

    // The view shows `row`: near the end of the rows read while the count is still to come, the next
    // page is read as soon as the view is done, whether or not the view asks for it then.
    void noteShown(int row) const {
        if (m_counted || m_endInSight || m_failed || !m_inStoreOrder)
            return;
        const qint64 stored = qint64(m_slots.size()) - m_added;
        if (row < stored - qMax(1, m_pageSize / 4))
            return;
        auto* self = const_cast<PagedTableModel*>(this);
        self->m_endInSight = true;
        QMetaObject::invokeMethod(
            self,
            [self, generation = m_generation] {
                if (generation == self->m_generation)
                    self->fetchMore(QModelIndex());
            },
            Qt::QueuedConnection);
    }

    void clearRows() {
        m_counted = true;
        m_endInSight = false;
        m_slots.clear();
        m_held.clear();
        m_seekPoints.reset();
        m_added = 0;
        m_inStoreOrder = true;
        m_failed = false;
        ++m_generation;
    }

    // The row of the record `key` in the pages around `row`, read for it; nullopt when it is not
    // there (or a page failed: then `read` says why).
    std::optional<int> rowNear(qint64 key, int row, Status& read) {
        const qint64 stored = qint64(m_slots.size());
        if (stored == 0)
            return std::nullopt;
        const qint64 page = qMin<qint64>(row, stored - 1) / m_pageSize;
        for (qint64 p = qMax<qint64>(0, page - 1); p <= page + 1 && p * m_pageSize < stored; ++p) {
            read = readPage(p);
            if (!read)
                return std::nullopt;
            for (qint64 at = p * m_pageSize; at < qMin(stored, (p + 1) * m_pageSize); ++at)
                if (m_slots[size_t(at)] && m_slots[size_t(at)]->record.id == key)
                    return int(at);
        }
        return std::nullopt;
    }

    // Reads the row unless it is shown already. While the list is in the store's order a row's
    // position is its place in the store's order, and its page is read. Once the window has added or
    // changed a record, positions in the store no longer match the list's, so the rows not yet read
    // are read all at once in the store's order, passing over records already shown: no row is
    // skipped and none shows twice.
    void ensureRead(int row) const {
        if (row < 0 || row >= int(m_slots.size()) || m_slots[size_t(row)] || m_failed)
            return;
        auto* self = const_cast<PagedTableModel*>(this);
        const Status read = m_inStoreOrder ? self->readPage(row / m_pageSize) : self->readRest();
        if (read)
            return;
        // The view is asking for data: empty the list once it has finished.
        self->m_failed = true;
        QMetaObject::invokeMethod(
            self,
            [self, reason = read.error(), generation = m_generation] {
                if (generation != self->m_generation)
                    return; // read anew meanwhile
                self->beginResetModel();
                self->clearRows();
                self->endResetModel();
                emit self->readFailed(reason);
            },
            Qt::QueuedConnection);
    }

    // Whence the page [first, end) of the stored rows is read: after the row before it, before the
    // row after it, from the start or the end of the list, or from a place to seek from.
    Result<ListSeek> seekFor(qint64 first, qint64 end, qint64 stored) {
        if (first == 0)
            return ListSeek::start();
        if (const Row* before = m_slots[size_t(first - 1)].get())
            return ListSeek::after(before->value, before->record.id);
        if (end == stored && m_counted) // not counted yet, the rows read so far end elsewhere
            return ListSeek::end();
        if (const Row* after = m_slots[size_t(end)].get())
            return ListSeek::before(after->value, after->record.id);
        if (!m_seekPoints) {
            Result<QVector<ListSeek>> points = m_source->seekPoints(m_order, m_pageSize);
            if (!points)
                return points.status();
            m_seekPoints = std::move(*points);
        }
        // Point k seeks after the last row of page k, so page p starts after point p - 1; a list
        // grown shorter since it was counted has fewer points, and its missing rows show empty.
        const qint64 point = first / m_pageSize - 1;
        return point < m_seekPoints->size() ? m_seekPoints->at(point) : ListSeek::end();
    }

    Status readPage(qint64 page) {
        const qint64 first = page * m_pageSize;
        const qint64 stored = qint64(m_slots.size()) - m_added;
        if (first >= stored)
            return Status::success();
        const qint64 end = qMin(stored, first + m_pageSize);
        Result<ListSeek> seek = seekFor(first, end, stored);
        if (!seek)
            return seek.status();
        Result<QVector<SeekRow<Record>>> rows = m_source->rows(m_order, *seek, int(end - first));
        if (!rows)
            return rows.status();
        // A page read backward ends at the page's end; one read forward starts at its start.
        const qint64 from = seek->backward() ? end - rows->size() : first;
        for (qint64 at = first; at < end; ++at) {
            const qint64 i = at - from;
            fill(at, i >= 0 && i < rows->size() ? std::optional<SeekRow<Record>>(std::move((*rows)[i]))
                                                : std::nullopt);
        }
        hold(page);
        return Status::success();
    }

    // Keeps the pages nearest to `page` and lets the others go; they are read again when shown.
    // Rows the window added or changed are never let go, nor any row once the list has left the
    // store's order.
    void hold(qint64 page) {
        m_held.removeAll(page);
        m_held.append(page);
        if (!m_inStoreOrder)
            return;
        while (m_held.size() > kHeldPages) {
            const auto farthest = std::max_element(m_held.begin(), m_held.end(), [page](qint64 a, qint64 b) {
                return qAbs(a - page) < qAbs(b - page);
            });
            const qint64 stored = qint64(m_slots.size()) - m_added;
            for (qint64 at = *farthest * m_pageSize; at < qMin(stored, (*farthest + 1) * m_pageSize); ++at)
                m_slots[size_t(at)].reset();
            m_held.erase(farthest);
        }
    }

    Status readRest() {
        const qint64 stored = qint64(m_slots.size()) - m_added;
        Result<QVector<SeekRow<Record>>> rows =
            m_source->rows(m_order, ListSeek::start(), std::numeric_limits<int>::max());
        if (!rows)
            return rows.status();
        QSet<qint64> shown;
        for (const std::unique_ptr<Row>& slot : m_slots)
            if (slot)
                shown.insert(slot->record.id);
        auto next = rows->begin();
        for (qint64 at = 0; at < stored; ++at) {
            if (m_slots[size_t(at)])
                continue;
            while (next != rows->end() && shown.contains(next->record.id))
                ++next;
            fill(at, next != rows->end() ? std::optional<SeekRow<Record>>(std::move(*next++)) : std::nullopt);
        }
        return Status::success();
    }

    // A slot the store had no record for any more (changed elsewhere) shows empty.
    void fill(qint64 at, std::optional<SeekRow<Record>> row) {
        std::unique_ptr<Row>& slot = m_slots[size_t(at)];
        if (slot)
            return;
        slot = std::make_unique<Row>();
        if (row) {
            slot->record = std::move(row->record);
            slot->value = std::move(row->value);
        }
    }

    std::unique_ptr<Source> m_source;
    Columns m_columns;
    std::optional<ListOrder<Column>> m_order;
    int m_pageSize = kDefaultPageSize;
    bool m_showStoredTrimmed = true;
    std::function<bool(const Record&)> m_dimmed;

    // One slot per row: the stored rows in the store's order, then the rows added in this window.
    // Empty until the row is read, and again once its page is let go.
    std::vector<std::unique_ptr<Row>> m_slots;
    QVector<qint64> m_held;                        // the pages read and held, the latest last
    std::optional<QVector<ListSeek>> m_seekPoints; // read at the first jump far from every page held
    int m_added = 0;
    bool m_inStoreOrder = true; // a row's position is its place in the store's order
    bool m_failed = false;      // a read failed; the list is about to be emptied
    bool m_counted = true;      // false: the rows read so far, with a count taken apart to come
    bool m_countsApart = false; // the last reload left the count to the caller
    bool m_endInSight = false;  // uncounted: the view has shown a row near the end of those read
    int m_generation = 0;       // counts the times the rows were dropped
};
