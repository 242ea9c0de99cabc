#include "masterdata/goodslistdialog.h"

#include "masterdata/goodseditdialog.h"
#include "masterdata/rowtablemodel.h"
#include "ui/dialogs.h"

namespace {
QStringList rowOf(const Goods& g) {
    return {QString::number(g.id), g.name, g.specModel, g.unit, g.priceWithTax, g.priceNet, g.taxRate};
}

Goods goodsOf(const QStringList& row) {
    Goods g;
    g.id = row.value(0).toLongLong();
    g.name = row.value(1);
    g.specModel = row.value(2);
    g.unit = row.value(3);
    g.priceWithTax = row.value(4);
    g.priceNet = row.value(5);
    g.taxRate = row.value(6);
    return g;
}
} // namespace

GoodsListDialog::GoodsListDialog(const Database& db, QWidget* parent)
    : MasterListDialog(
          QStringLiteral("商品信息"),
          {QStringLiteral("序列"), QStringLiteral("商品名称"), QStringLiteral("规格型号"),
           QStringLiteral("单位"), QStringLiteral("含税单价"), QStringLiteral("不含税单价"),
           QStringLiteral("税率")},
          {60, 200, 120, 60, 110, 110},
          {QStringLiteral("新增"), QStringLiteral("修改"), QStringLiteral("删除"), QStringLiteral("导出")},
          QStringLiteral("导出"), parent),
      m_db(db), m_store(db) {
    const Result<QVector<Goods>> goods = m_store.list();
    if (!goods) {
        showDatabaseError(this, goods.error());
        return;
    }
    QVector<QStringList> rows;
    rows.reserve(goods->size());
    for (const Goods& g : *goods) {
        QStringList row = rowOf(g);
        for (QString& text : row)
            text = text.trimmed();
        rows.append(row);
    }
    showRows(rows);
}

void GoodsListDialog::openEditor(std::optional<int> row) {
    std::optional<Goods> goods;
    if (row)
        goods = goodsOf(model()->row(*row));
    GoodsEditDialog editor(m_db, goods, this);
    if (editor.exec() != QDialog::Accepted)
        return;
    if (row)
        model()->setRow(*row, rowOf(editor.listed()));
    else
        showAddedRow(rowOf(editor.listed()));
}

QString GoodsListDialog::deleteQuestion(const QString& id) const {
    return QStringLiteral("确认删除第[%1]条商品信息吗?").arg(id);
}

Status GoodsListDialog::removeRecord(qint64 id) {
    return m_store.remove(id);
}
