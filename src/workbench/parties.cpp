// The buyer and the seller of the shown invoice: their pickers, the operator's choice and the
// details it brings.
#include "workbench/invoiceform.h"

#include "store/partystore.h"
#include "ui/dialogs.h"
#include "ui/searchpicker.h"

#include <QLineEdit>

namespace {

// The party with key `id`; nullopt when there is none or reading failed (then reported).
std::optional<Party> partyById(QWidget* window, const PartyStore& store, std::optional<qint64> id) {
    if (!id)
        return std::nullopt;
    Result<std::optional<Party>> party = store.byId(*id);
    if (!party) {
        showDatabaseError(window, party.error());
        return std::nullopt;
    }
    return *party;
}

std::optional<PickEntry> entryOf(const std::optional<Party>& party) {
    if (!party)
        return std::nullopt;
    return PickEntry{party->id, party->name, party->taxId};
}

QString describeParty(const PickEntry& e) {
    return e.detail.isEmpty() ? e.name : e.name + QStringLiteral("　") + e.detail;
}

} // namespace

void InvoiceForm::connectPartyPickers() {
    for (auto [picker, kind] : {std::pair{m_ui.buyerName, PartyStore::Kind::Buyer},
                                std::pair{m_ui.sellerName, PartyStore::Kind::Seller}}) {
        picker->setFind(
            [this, kind = kind](const QString& typed, const std::optional<PickEntry>& after, int limit) {
                return PartyStore(m_db, kind).search(typed, after, limit);
            },
            describeParty);
    }
    connect(m_ui.buyerName, &SearchPicker::picked, this, [this](const PickEntry& e) { chooseBuyer(e.id); });
    connect(m_ui.sellerName, &SearchPicker::picked, this, [this](const PickEntry& e) { chooseSeller(e.id); });
}

void InvoiceForm::showChosenParties(const std::optional<Party>& buyer, const std::optional<Party>& seller) {
    // A stored key that names no party any more leaves the choice empty: never another party.
    m_ui.buyerName->setChoice(entryOf(buyer));
    m_ui.sellerName->setChoice(entryOf(seller));
}

void InvoiceForm::refreshPartyLists() {
    // A party renamed meanwhile shows, and prints, under its name as it is now.
    for (auto [picker, kind] : {std::pair{m_ui.buyerName, PartyStore::Kind::Buyer},
                                std::pair{m_ui.sellerName, PartyStore::Kind::Seller}}) {
        const std::optional<PickEntry> chosen = picker->choice();
        picker->setChoice(entryOf(
            partyById(this, PartyStore(m_db, kind), chosen ? std::optional<qint64>(chosen->id) : std::nullopt)));
    }
    m_document.setPartyNames(m_ui.buyerName->currentText(), m_ui.sellerName->currentText());
}

void InvoiceForm::chooseBuyer(qint64 id) {
    m_document.chooseBuyer(partyById(this, PartyStore(m_db, PartyStore::Kind::Buyer), id));
}

void InvoiceForm::chooseSeller(qint64 id) {
    m_document.chooseSeller(partyById(this, PartyStore(m_db, PartyStore::Kind::Seller), id));
}

// Long names and addresses show their beginning, not their end.
void InvoiceForm::showParties() {
    const Party& buyer = *m_document.invoice().buyer;
    const Party& seller = *m_document.invoice().seller;
    for (auto [field, text] :
         {std::pair{m_ui.buyerTaxId, buyer.taxId}, std::pair{m_ui.buyerAddressPhone, buyer.addressPhone},
          std::pair{m_ui.buyerBank, buyer.bank}, std::pair{m_ui.sellerTaxId, seller.taxId},
          std::pair{m_ui.sellerAddressPhone, seller.addressPhone}, std::pair{m_ui.sellerBank, seller.bank}}) {
        field->setText(text);
        field->setCursorPosition(0);
    }
}
