#pragma once

#include "pricing/linefields.h"
#include "store/goodsstore.h"
#include "store/invoicestore.h"

#include <QDialog>
#include <QVector>

class QComboBox;
class QStringListModel;

class LineEntryDialog : public QDialog { // 开出商品信息添加
    Q_OBJECT
public:
    // Adds a line to the invoice `invoiceNumber`. exec() returns Accepted when a line was stored
    // together with the invoice's new totals.
    LineEntryDialog(const Database& db, const QString& invoiceNumber, QWidget* parent = nullptr);

    // The invoice the line belongs to, for the main window to show again.
    const QString& invoiceNumber() const { return m_invoiceNumber; }
    // The ID of the stored line; 0 until one is stored.
    qint64 storedLineId() const { return m_storedLineId; }

    // The entry of the goods choice: 名称{规格型号}-<ID>.
    static QString goodsEntryText(const Goods& goods);

private:
    void showGoods(int index);
    void save();

    InvoiceStore m_store;
    GoodsStore m_catalogue;
    QString m_invoiceNumber;
    qint64 m_storedLineId = 0;
    QVector<Goods> m_goods; // ID, 商品名称 and 规格型号 of each entry
    QStringListModel* m_entries;
    QComboBox* m_name;
    QLineEdit* m_invoiceField;
    LineFields m_fields;
};
