// The paged table model against a source held in memory, so that each test can change the "store"
// between pages the way the list windows do (add, edit, delete) and check that every record shows
// exactly once, in the store's order, whatever happened in between.
#include "ui/pagedtablemodel.h"

#include <QSignalSpy>
#include <QTest>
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
    mutable QVector<std::optional<ListOrder<ItemColumn>>> asked; // the order of every page read
    std::optional<QString> failPagesWith;

    Result<qint64> count() const override { return qint64(items.size()); }

    Result<QVector<Item>> rows(const std::optional<ListOrder<ItemColumn>>& order, qint64 offset,
                               int limit) const override {
        asked.append(order);
        if (failPagesWith)
            return Status::failure(*failPagesWith);
        QVector<Item> sorted = items;
        const bool byName = order && order->column == ItemColumn::Name;
        const bool descending = order && order->direction == Qt::DescendingOrder;
        std::sort(sorted.begin(), sorted.end(), [&](const Item& a, const Item& b) {
            const bool less = byName && a.name != b.name ? a.name < b.name : a.id < b.id;
            const bool greater = byName && a.name != b.name ? a.name > b.name : a.id > b.id;
            return descending ? greater : less;
        });
        return sorted.mid(offset, limit);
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
};

QTEST_GUILESS_MAIN(TestPagedTableModel)
#include "test_pagedtablemodel.moc"
