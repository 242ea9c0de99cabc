#pragma once

#include "store/partystore.h"

#include <QDialog>
#include <optional>

class QLineEdit;

class BuyerEditDialog : public QDialog { // 购货单位修改
    Q_OBJECT
public:
    // Edits `buyer` (a row of the buyer list) or, without one, adds a new buyer.
    BuyerEditDialog(const Database& db, std::optional<Party> buyer, QWidget* parent = nullptr);

    // The buyer as the last successful save stored it, with the texts as typed.
    const Party& saved() const { return m_saved; }

private:
    void save();
    Party fieldValues() const;

    PartyStore m_store;
    std::optional<qint64> m_id; // set in modify mode
    Party m_saved;
    QLineEdit* m_name;
    QLineEdit* m_taxId;
    QLineEdit* m_addressPhone;
    QLineEdit* m_bank;
    QLineEdit* m_idField;
};
