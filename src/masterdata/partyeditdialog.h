#pragma once

#include "store/partystore.h"

#include <QDialog>
#include <optional>

class QLabel;
class QLineEdit;
struct PartyWindowKind;

// The add/edit window of a buyer or a seller.
class PartyEditDialog : public QDialog {
    Q_OBJECT
public:
    // Edits `party` (a row of the list) or, without one, adds a new party.
    PartyEditDialog(const Database& db, const PartyWindowKind& kind, std::optional<Party> party,
                    QWidget* parent);

    // The party as the last successful save stored it, with the texts as typed.
    const Party& saved() const { return m_saved; }

private:
    void save();
    Party fieldValues() const;
    void updateTaxIdWarning(bool showFailure);

    const PartyWindowKind& m_kind;
    PartyStore m_store;
    std::optional<qint64> m_id; // set in modify mode
    Party m_saved;
    QLineEdit* m_name;
    QLineEdit* m_taxId;
    QLabel* m_taxIdWarning; // 纳税人识别号校验位不正确: a warning, never a refusal
    QLineEdit* m_addressPhone;
    QLineEdit* m_bank;
    // Only with signatories.
    QLineEdit* m_payee = nullptr;
    QLineEdit* m_reviewer = nullptr;
    QLineEdit* m_drawer = nullptr;
    QLineEdit* m_idField;
};
