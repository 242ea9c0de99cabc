// The paged table model against a source held in memory, so that each test can change the "store"
// between pages the way the list windows do (add, edit, delete) and check that every record shows
// exactly once, in the store's order, whatever happened in between.
#include "ui/pagedtablemodel.h"

#include <QItemSelectionModel>
#include <QSignalSpy>
#include <QTest>
#include <QTreeView>
#include <algorithm>
#include <numeric>

namespace {

struct Item {
    qint64 id = 0;
    QString name;
};

enum class ItemColumn { Id, Name };

class MemorySource : public PagedSource<Item, ItemColumn> {
public:
    QVector<Item> items;
    mutable QVector<Order> asked;            // the order of every page read
    mutable QVector<ListSeek::From> seekers; // whence every page was read
    mutable int pointReads = 0;              // reads of the places to seek from
    std::optional<QString> failPagesWith;

    Result<qint64> count() const override { return qint64(items.size()); }

    Result<QVector<SeekRow<Item>>> rows(const Order& order, const ListSeek& seek, int limit) const override {
        asked.append(order);
        seekers.append(seek.from);
        if (failPagesWith)
            return Status::failure(*failPagesWith);
        const QVector<Item> list = sorted(order);
        // The row sought from, rebuilt from its value and key: it may have left the store since.
        Item from{seek.id, seek.value.toString()};
        qsizetype first = 0;
        qsizetype end = list.size();
        switch (seek.from) {
        case ListSeek::From::Start:
            break;
        case ListSeek::From::After:
            first = std::find_if(list.begin(), list.end(),
                                 [&](const Item& i) { return precedes(order, from, i); }) -
                    list.begin();
            break;
        case ListSeek::From::Before:
            end = std::find_if(list.begin(), list.end(),
                               [&](const Item& i) { return !precedes(order, i, from); }) -
                  list.begin();
            break;
        case ListSeek::From::End:
            break;
        }
        if (seek.backward())
            first = qMax<qsizetype>(0, end - limit);
        QVector<SeekRow<Item>> page;
        for (qsizetype i = first; i < end && page.size() < limit; ++i)
            page.append({list[i], valueOf(order, list[i])});
        return page;
    }

    Result<QVector<ListSeek>> seekPoints(const Order& order, int every) const override {
        ++pointReads;
        const QVector<Item> list = sorted(order);
        QVector<ListSeek> points;
        for (qsizetype i = every - 1; i < list.size(); i += every)
            points << ListSeek::after(valueOf(order, list[i]), list[i].id);
        return points;
    }

private:
    static bool byName(const Order& order) { return order && order->column == ItemColumn::Name; }
    static QVariant valueOf(const Order& order, const Item& i) {
        return byName(order) ? QVariant(i.name) : QVariant(i.id);
    }
    static bool precedes(const Order& order, const Item& a, const Item& b) {
        const bool descending = order && order->direction == Qt::DescendingOrder;
        if (byName(order) && a.name != b.name)
            return descending ? a.name > b.name : a.name < b.name;
        return descending ? a.id > b.id : a.id < b.id;
    }
    QVector<Item> sorted(const Order& order) const {
        QVector<Item> list = items;
        std::sort(list.begin(), list.end(),
                  [&](const Item& a, const Item& b) { return precedes(order, a, b); });
        return list;
    }
};

using Model = PagedTableModel<Item, ItemColumn>;

// Items 1…n named "name 001" …, so that name order and key order agree until a test changes a name.
std::unique_ptr<MemorySource> sourceOf(int n) {
    auto source = std::make_unique<MemorySource>();
    for (int i = 1; i <= n; ++i)
        source->items.append({i, QStringLiteral("name %1").arg(i, 3, 10, QLatin1Char('0'))});
    return source;
}

Model::Columns columns(bool nameSorts = true) {
    Model::Columns c{
        {QStringLiteral("编号"), [](const Item& i) { return QString::number(i.id); }, ItemColumn::Id},
        {QStringLiteral("名称"), [](const Item& i) { return i.name; }, ItemColumn::Name}};
    if (!nameSorts)
        c[1].sortBy.reset();
    return c;
}

QVector<qint64> keys(const Model& model) {
    QVector<qint64> shown;
    for (int row = 0; row < model.rowCount(); ++row)
        shown << model.keyAt(row);
    return shown;
}

} // namespace

class TestPagedTableModel : public QObject {
    Q_OBJECT

private slots:
    // Every row counts at once; a page is read when one of its rows is shown, the last one first
    // when the view goes to the end.
    void countsEveryRowAndReadsThePagesShown() {
        auto owned = sourceOf(35);
        MemorySource& store = *owned;
        Model model(std::move(owned), columns());
        model.setPageSize(10);
        QVERIFY(model.reload().ok());
        QCOMPARE(model.rowCount(), 35);
        QCOMPARE(model.totalCount(), 35);
        QCOMPARE(store.asked.size(), 1);
        QCOMPARE(model.index(34, 1).data().toString(), QStringLiteral("name 035"));
        QCOMPARE(store.asked.size(), 2);
        QCOMPARE(model.index(30, 1).data().toString(), QStringLiteral("name 031")); // the same page
        QCOMPARE(store.asked.size(), 2);
        QVector<qint64> expected(35);
        std::iota(expected.begin(), expected.end(), 1);
        QCOMPARE(keys(model), expected);
        QCOMPARE(store.asked.size(), 4);
        QCOMPARE(model.headerData(1, Qt::Horizontal).toString(), QStringLiteral("名称"));
    }

    // Each page is read from a row next to it, from the end, or from a place to seek from, never by
    // counting rows from the top; what it shows is the store's order all the same.
    void pagesAreReadBySeeking_data() {
        using From = ListSeek::From;
        QTest::addColumn<QVector<int>>("visits"); // rows shown, in turn
        QTest::addColumn<QVector<ListSeek::From>>("seekers");
        QTest::addColumn<int>("pointReads");
        // 35 rows, pages of 5: the first page is read at the start.
        QTest::newRow("down the list")
            << QVector<int>{0, 5, 12, 17} << QVector<From>{From::Start, From::After, From::After, From::After}
            << 0;
        QTest::newRow("End, then up")
            << QVector<int>{34, 29, 24} << QVector<From>{From::Start, From::End, From::Before, From::Before}
            << 0;
        QTest::newRow("jumps into the middle")
            << QVector<int>{17, 27, 22} << QVector<From>{From::Start, From::After, From::After, From::After}
            << 1;
    }
    void pagesAreReadBySeeking() {
        QFETCH(QVector<int>, visits);
        QFETCH(QVector<ListSeek::From>, seekers);
        QFETCH(int, pointReads);
        for (const bool descending : {false, true}) {
            auto owned = sourceOf(35);
            MemorySource& store = *owned;
            owned->items[20].name = owned->items[21].name = owned->items[22].name; // equal names
            Model model(std::move(owned), columns());
            model.setPageSize(5);
            model.sort(1, descending ? Qt::DescendingOrder : Qt::AscendingOrder);
            QVector<qint64> expected;
            const QVector<SeekRow<Item>> all = store.rows(model.order(), ListSeek::start(), 100).value();
            for (const SeekRow<Item>& row : all)
                expected << row.record.id;
            store.seekers.clear();
            store.seekers << ListSeek::From::Start;
            for (int row : visits)
                QCOMPARE(model.keyAt(row), expected.at(row));
            QCOMPARE(store.seekers, seekers);
            QCOMPARE(store.pointReads, pointReads);
            QCOMPARE(keys(model), expected);
        }
    }

    // Scrolling through a long list holds only the pages near the screen: a page scrolled away from is
    // read again when it is shown again.
    void pagesFarFromTheScreenAreLetGo() {
        auto owned = sourceOf(200);
        MemorySource& store = *owned;
        Model model(std::move(owned), columns());
        model.setPageSize(5);
        QVERIFY(model.reload().ok());
        for (int row = 0; row < 200; ++row)
            QCOMPARE(model.keyAt(row), row + 1);
        const qsizetype reads = store.asked.size();
        QCOMPARE(reads, 40);
        QCOMPARE(model.index(199, 1).data().toString(), QStringLiteral("name 200")); // still held
        QCOMPARE(store.asked.size(), reads);
        QCOMPARE(model.index(0, 1).data().toString(), QStringLiteral("name 001"));
        QCOMPARE(store.asked.size(), reads + 1);
        QCOMPARE(store.seekers.last(), ListSeek::From::Start);
    }

    // Whatever the window changes between two pages, every record of the store shows exactly once.
    void changesBetweenPagesSkipNoRowAndShowNoneTwice_data() {
        QTest::addColumn<QString>("change");
        QTest::addColumn<bool>("byName");
        QTest::newRow("delete a read row") << QStringLiteral("delete") << false;
        QTest::newRow("delete, by name") << QStringLiteral("delete") << true;
        QTest::newRow("rename past the read point") << QStringLiteral("rename") << true;
        QTest::newRow("rename twice past the read point") << QStringLiteral("rename twice") << true;
        QTest::newRow("add") << QStringLiteral("add") << false;
        QTest::newRow("add, sorting first by name") << QStringLiteral("add") << true;
    }
    void changesBetweenPagesSkipNoRowAndShowNoneTwice() {
        QFETCH(QString, change);
        QFETCH(bool, byName);
        auto owned = sourceOf(30);
        MemorySource& store = *owned;
        Model model(std::move(owned), columns());
        model.setPageSize(10);
        if (byName)
            model.sort(1, Qt::AscendingOrder);
        else
            QVERIFY(model.reload().ok());
        QCOMPARE(model.rowCount(), 30);

        if (change == u"delete") {
            const qint64 gone = model.keyAt(3);
            store.items.removeIf([&](const Item& i) { return i.id == gone; });
            model.removeAt(3);
        } else if (change.startsWith(u"rename")) {
            const int renames = change == u"rename twice" ? 2 : 1;
            for (int r = 0; r < renames; ++r) {
                Item moved = model.record(r);
                moved.name = QStringLiteral("zz %1").arg(r);
                std::find_if(store.items.begin(), store.items.end(), [&](const Item& i) {
                    return i.id == moved.id;
                })->name = moved.name;
                model.replace(r, moved);
            }
        } else {
            const Item added{31, QStringLiteral("aaa")}; // sorts first by name
            store.items.append(added);
            model.append(added);
            QCOMPARE(model.keyAt(model.rowCount() - 1), 31); // shown last, after the rows read so far
        }
        QVector<qint64> shown = keys(model); // reads every row not read yet
        std::sort(shown.begin(), shown.end());
        QVector<qint64> stored;
        for (const Item& i : store.items)
            stored << i.id;
        std::sort(stored.begin(), stored.end());
        QCOMPARE(shown, stored);
        if (change == u"add")
            QCOMPARE(model.keyAt(model.rowCount() - 1), 31); // still after every stored row
    }

    void headerClickSortsInTheSourceByTheColumnsOwnKey() {
        auto owned = sourceOf(5);
        MemorySource& store = *owned;
        Model model(std::move(owned), columns(/*nameSorts=*/false));
        QVERIFY(model.reload().ok());
        model.sort(0, Qt::DescendingOrder);
        QCOMPARE(keys(model), (QVector<qint64>{5, 4, 3, 2, 1}));
        QCOMPARE(store.asked.last(),
                 (std::optional<ListOrder<ItemColumn>>{{ItemColumn::Id, Qt::DescendingOrder}}));

        const int pagesRead = int(store.asked.size());
        model.sort(1, Qt::AscendingOrder);  // this column does not sort: nothing is read again
        model.sort(0, Qt::DescendingOrder); // the order already shown
        QCOMPARE(int(store.asked.size()), pagesRead);

        model.sort(-1);
        QCOMPARE(store.asked.last(), std::optional<ListOrder<ItemColumn>>());
        QCOMPARE(keys(model), (QVector<qint64>{1, 2, 3, 4, 5}));
    }

    void storedTextsShowTrimmedTypedTextsAsTyped() {
        auto owned = std::make_unique<MemorySource>();
        owned->items = {{1, QStringLiteral("  甲  ")}, {2, QStringLiteral(" 乙")}};
        Model model(std::move(owned), columns());
        QVERIFY(model.reload().ok());
        QCOMPARE(model.index(0, 1).data().toString(), QStringLiteral("甲"));
        QCOMPARE(model.record(0).name, QStringLiteral("  甲  ")); // kept as stored
        model.replace(1, {2, QStringLiteral(" 乙 ")});
        QCOMPARE(model.index(1, 1).data().toString(), QStringLiteral(" 乙 "));
    }

    // A list whose count comes apart reads one page to show its first screen, and one after a sort,
    // though a tree view asks for more each time it lays out; the next page is read once the view
    // shows a row near the end of those read.
    void anUncountedListReadsMoreOnlyNearItsEnd() {
        auto owned = sourceOf(100);
        MemorySource& store = *owned;
        Model model(std::move(owned), columns());
        model.setPageSize(20);
        QVERIFY(model.reloadCountingApart().ok());
        QTreeView view;
        view.setUniformRowHeights(true); // as every list window has it
        view.setModel(&model);
        view.resize(300, 150);
        view.show();
        QVERIFY(QTest::qWaitForWindowExposed(&view));
        QTest::qWait(50);
        QCOMPARE(store.asked.size(), 1);
        QCOMPARE(model.rowCount(), 20);

        view.sortByColumn(1, Qt::DescendingOrder);
        QTest::qWait(50);
        QCOMPARE(store.asked.size(), 2);
        QCOMPARE(model.keyAt(0), 100);

        view.scrollToBottom();
        QTRY_COMPARE(model.rowCount(), 40);
        QCOMPARE(model.keyAt(39), 61);
        view.scrollToBottom();
        QTRY_COMPARE(model.rowCount(), 60);
        QCOMPARE(store.asked.size(), 4);
    }

    void aPageThatCannotBeReadEmptiesTheList() {
        auto owned = sourceOf(30);
        MemorySource& store = *owned;
        Model model(std::move(owned), columns());
        model.setPageSize(10);
        QVERIFY(model.reload().ok());
        QSignalSpy failed(&model, &PagedTableModelBase::readFailed);

        store.failPagesWith = QStringLiteral("database disk image is malformed");
        QCOMPARE(model.index(25, 1).data(), QVariant());
        QTRY_COMPARE(failed.size(), 1);
        QCOMPARE(failed.first().first().toString(), QStringLiteral("database disk image is malformed"));
        QCOMPARE(model.rowCount(), 0);

        const Status again = model.reload();
        QCOMPARE(again.error(), QStringLiteral("database disk image is malformed"));
        QCOMPARE(model.rowCount(), 0);
        QCOMPARE(model.totalCount(), 0);
    }

    // Read anew after changes made elsewhere, the list keeps the operator on the record selected:
    // rows added or removed above it move it, rows after it leave it, and a record gone from the
    // store leaves nothing selected (never its neighbour, which a delete would then take).
    void refreshKeepsTheSelectionOnItsRecord_data() {
        QTest::addColumn<QString>("change");
        QTest::addColumn<int>("count");
        QTest::addColumn<int>("selectedRow"); // -1: nothing selected
        QTest::newRow("two added above") << QStringLiteral("add above") << 32 << 14;
        QTest::newRow("one added below") << QStringLiteral("add below") << 31 << 12;
        QTest::newRow("one removed above") << QStringLiteral("remove above") << 29 << 11;
        QTest::newRow("the selected removed") << QStringLiteral("remove selected") << 29 << -1;
    }
    void refreshKeepsTheSelectionOnItsRecord() {
        QFETCH(QString, change);
        QFETCH(int, count);
        QFETCH(int, selectedRow);
        auto owned = sourceOf(30);
        MemorySource& store = *owned;
        Model model(std::move(owned), columns());
        model.setPageSize(10);
        model.sort(1, Qt::AscendingOrder); // by name: "aa…" lands above the rest
        QItemSelectionModel selection(&model);
        selection.setCurrentIndex(model.index(12, 0),
                                  QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
        QCOMPARE(model.keyAt(12), 13);

        const auto remove = [&](qint64 id) {
            store.items.removeIf([id](const Item& i) { return i.id == id; });
        };
        if (change == u"add above")
            store.items << Item{31, QStringLiteral("aa 1")} << Item{32, QStringLiteral("aa 2")};
        else if (change == u"add below")
            store.items << Item{31, QStringLiteral("zz")};
        else if (change == u"remove above")
            remove(2);
        else
            remove(13);
        QVERIFY(model.refresh().ok());

        QCOMPARE(model.rowCount(), count);
        const QModelIndexList selected = selection.selectedRows();
        if (selectedRow < 0) {
            QVERIFY(selected.isEmpty());
            QVERIFY(!selection.currentIndex().isValid());
            return;
        }
        QCOMPARE(selected.size(), 1);
        QCOMPARE(selected.first().row(), selectedRow);
        QCOMPARE(selection.currentIndex().row(), selectedRow);
        QCOMPARE(model.keyAt(selectedRow), 13);
        QVector<qint64> shown = keys(model);
        QCOMPARE(QSet<qint64>(shown.begin(), shown.end()).size(), count); // none twice
    }
};

QTEST_MAIN(TestPagedTableModel)
#include "test_pagedtablemodel.moc"
