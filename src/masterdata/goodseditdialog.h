#pragma once

#include "pricing/goodspricetarget.h"
#include "store/goodsstore.h"

#include <QDialog>
#include <optional>

class QLineEdit;

class GoodsEditDialog : public QDialog, public GoodsPriceTarget { // 商品信息修改
    Q_OBJECT
public:
    // Edits `goods` (a row of the goods list) or, without one, adds a new record at the rate 0.17.
    GoodsEditDialog(const Database& db, std::optional<Goods> goods, QWidget* parent = nullptr);

    // The record as the list shows it after the last successful save.
    const Goods& listed() const { return m_listed; }

    void setGoodsPrices(const QString& taxIncludedPrice, const QString& taxExcludedPrice) override;

private:
    void derivePriceNet();
    void rederivePriceNet(); // quietly, when both the price with tax and the rate are numbers
    void rateChanged();
    void save();
    Goods fieldValues() const;

    GoodsStore m_store;
    std::optional<qint64> m_id; // set in modify mode
    Goods m_listed;
    QLineEdit* m_name;
    QLineEdit* m_spec;
    QLineEdit* m_unit;
    QLineEdit* m_priceWithTax;
    QLineEdit* m_priceNet;
    QLineEdit* m_rate;
    QLineEdit* m_idField;
};
