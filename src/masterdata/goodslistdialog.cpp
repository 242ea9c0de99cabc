/*
 * Lists goods records page by page from a GoodsStore and opens GoodsEditDialog to add or change
 * one. TrimmedGoods wraps the store's page reader and trims the texts of each record it returns.
 * goodsColumns pairs each heading with the field it shows and with the store column that a header
 * click sorts by.
 */
#include "masterdata/goodslistdialog.h"

#include "masterdata/goodseditdialog.h"
#include "ui/dialogs.h"
#include "ui/storesource.h"

namespace {

// The catalogue as the list holds it: every text trimmed, so the edit window starts from the texts
// the list shows.
class TrimmedGoods : public StoreSource<GoodsStore, Goods> {
public:
    using StoreSource::StoreSource;

    // The sort values stay as stored: the next page seeks from them.
    Result<QVector<SeekRow<Goods>>> rows(const Order& order, const ListSeek& seek, int limit) const override {
        // A failed page is passed on untouched.
        Result<QVector<SeekRow<Goods>>> page = StoreSource::rows(order, seek, limit);
        if (page) {
            for (SeekRow<Goods>& row : page.value()) {
                Goods& g = row.record;
                for (QString* text :
                     {&g.name, &g.specModel, &g.unit, &g.priceWithTax, &g.priceNet, &g.taxRate})
                    *text = text->trimmed();
            }
        }
        return page;
    }
};

GoodsListDialog::Model::Columns goodsColumns() {
    using Column = GoodsStore::Column;
    // The constructor gives widths for the first six columns; the seventh, the rate, stretches as
    // the last section.
    return {
        {QStringLiteral("序列"), [](const Goods& g) { return QString::number(g.id); }, Column::Id},
        {QStringLiteral("商品名称"), [](const Goods& g) { return g.name; }, Column::Name},
        {QStringLiteral("规格型号"), [](const Goods& g) { return g.specModel; }, Column::SpecModel},
        {QStringLiteral("单位"), [](const Goods& g) { return g.unit; }, Column::Unit},
        {QStringLiteral("含税单价"), [](const Goods& g) { return g.priceWithTax; }, Column::PriceWithTax},
        {QStringLiteral("不含税单价"), [](const Goods& g) { return g.priceNet; }, Column::PriceNet},
        {QStringLiteral("税率"), [](const Goods& g) { return g.taxRate; }, Column::TaxRate},
    };
}

} // namespace

// The button named 导出 is passed as the import button, so it stays disabled until setImporter and
// then runs the importer.
GoodsListDialog::GoodsListDialog(const Database& db, QWidget* parent)
    : MasterListDialog(
          QStringLiteral("商品信息"), {60, 200, 120, 60, 110, 110},
          {QStringLiteral("新增"), QStringLiteral("修改"), QStringLiteral("删除"), QStringLiteral("导出")},
          QStringLiteral("导出"), parent),
      m_db(db), m_store(db), m_model(new Model(std::make_unique<TrimmedGoods>(m_store), goodsColumns())) {
    // showModel takes ownership of m_model, loads it and watches db for changes.
    showModel(m_model, db);
}

void GoodsListDialog::openEditor(std::optional<int> row) {
    std::optional<Goods> goods;
    if (row)
        goods = m_model->record(*row);
    GoodsEditDialog editor(m_db, goods, this);
    if (editor.exec() != QDialog::Accepted)
        return;
    // An edited record replaces its row; a new one is appended and selected, since the row it went
    // to is the last.
    if (row) {
        m_model->replace(*row, editor.listed());
    } else {
        m_model->append(editor.listed());
        selectLastRow();
    }
}

QString GoodsListDialog::deleteQuestion(qint64 id) const {
    return QStringLiteral("确认删除第[%1]条商品信息吗?").arg(id);
}

Status GoodsListDialog::removeRecord(qint64 id) {
    return m_store.remove(id);
}
