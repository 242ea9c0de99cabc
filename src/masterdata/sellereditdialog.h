#pragma once

#include "store/partystore.h"

#include <QDialog>
#include <optional>

class QLineEdit;

class SellerEditDialog : public QDialog { // 销货单位修改
    Q_OBJECT
public:
    // Edits `seller` (a row of the seller list) or, without one, adds a new seller.
    SellerEditDialog(const Database& db, std::optional<Party> seller, QWidget* parent = nullptr);

    // The seller as the last successful save stored it, with the texts as typed.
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
    QLineEdit* m_payee;
    QLineEdit* m_reviewer;
    QLineEdit* m_drawer;
    QLineEdit* m_idField;
};
