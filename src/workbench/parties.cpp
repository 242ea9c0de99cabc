// The buyer and the seller of the shown invoice: their name lists, the operator's choice and the
// details it brings.
#include "workbench/invoiceform.h"

#include "store/partystore.h"
#include "ui/dialogs.h"

#include <QComboBox>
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

} // namespace

void InvoiceForm::fillPartyLists(const QString& buyerKey, const QString& sellerKey) {
    Result<PartyNames> buyerNames =
        PartyStore(m_db, PartyStore::Kind::Buyer).names(PartyStore::Order::NewestFirst);
    Result<PartyNames> sellerNames =
        PartyStore(m_db, PartyStore::Kind::Seller).names(PartyStore::Order::NewestFirst);
    if (!buyerNames || !sellerNames) {
        showDatabaseError(this, buyerNames ? sellerNames.error() : buyerNames.error());
        return;
    }
    m_buyers.fill(std::move(*buyerNames));
    m_sellers.fill(std::move(*sellerNames));
    // A stored key that names no party any more leaves the choice empty: never another party.
    m_buyers.select(m_buyers.indexOfKey(buyerKey));
    m_sellers.select(m_sellers.indexOfKey(sellerKey));
}

void InvoiceForm::refreshPartyLists() {
    const std::optional<qint64> buyer = m_buyers.selectedId();
    const std::optional<qint64> seller = m_sellers.selectedId();
    Result<PartyNames> buyerNames =
        PartyStore(m_db, PartyStore::Kind::Buyer).names(PartyStore::Order::NewestFirst);
    Result<PartyNames> sellerNames =
        PartyStore(m_db, PartyStore::Kind::Seller).names(PartyStore::Order::NewestFirst);
    if (!buyerNames || !sellerNames) {
        showDatabaseError(this, buyerNames ? sellerNames.error() : buyerNames.error());
        return;
    }
    m_buyers.fill(std::move(*buyerNames));
    m_sellers.fill(std::move(*sellerNames));
    m_buyers.select(buyer ? m_buyers.indexOfId(*buyer) : -1);
    m_sellers.select(seller ? m_sellers.indexOfId(*seller) : -1);
    // A party renamed meanwhile prints under the name its list now shows.
    m_document.setPartyNames(m_ui.buyerName->currentText(), m_ui.sellerName->currentText());
}

void InvoiceForm::chooseBuyer(int index) {
    m_document.chooseBuyer(partyById(this, PartyStore(m_db, PartyStore::Kind::Buyer), m_buyers.idAt(index)));
}

void InvoiceForm::chooseSeller(int index) {
    m_document.chooseSeller(
        partyById(this, PartyStore(m_db, PartyStore::Kind::Seller), m_sellers.idAt(index)));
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
