#pragma once

#include "pricing/linefields.h"
#include "store/goodsstore.h"
#include "store/invoicestore.h"

#include <QDialog>
#include <QVector>

class SearchPicker;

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

    // How goods read in the choice: 名称（规格型号）, or the name alone when there is no model.
    static QString goodsEntryText(const PickEntry& goods);

private:
    void showGoods(qint64 id);
    void save();
    void saveAndAddNext();
    // Stores the line as the fields give it; false (the reason said) when it cannot be stored.
    bool storeLine();

    InvoiceStore m_store;
    GoodsStore m_catalogue;
    QString m_invoiceNumber;
    qint64 m_storedLineId = 0;
    SearchPicker* m_name;
    QLineEdit* m_invoiceField;
    LineFields m_fields;
};
