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

// Long names and addresses show their beginning, not their end.
void showFromStart(std::initializer_list<QLineEdit*> fields) {
    for (QLineEdit* field : fields)
        field->setCursorPosition(0);
}

} // namespace

void InvoiceForm::fillPartyLists(const QString& buyerKey, const QString& sellerKey) {
    const PartyStore buyers(m_db, PartyStore::Kind::Buyer);
    const PartyStore sellers(m_db, PartyStore::Kind::Seller);
    Result<PartyNames> buyerNames = buyers.names(PartyStore::Order::NewestFirst);
    Result<PartyNames> sellerNames = sellers.names(PartyStore::Order::NewestFirst);
    if (!buyerNames || !sellerNames) {
        showDatabaseError(this, buyerNames ? sellerNames.error() : buyerNames.error());
        return;
    }
    m_buyers.fill(std::move(*buyerNames));
    m_sellers.fill(std::move(*sellerNames));

    // A stored key that names no party any more leaves the choice empty: never another party.
    const int buyerIndex = m_buyers.indexOfKey(buyerKey);
    m_buyers.select(buyerIndex);
    showBuyer(partyById(this, buyers, m_buyers.idAt(buyerIndex)));
    const int sellerIndex = m_sellers.indexOfKey(sellerKey);
    m_sellers.select(sellerIndex);
    // The invoice keeps its own payee, reviewer and drawer; only the seller's details are looked up.
    showSeller(partyById(this, sellers, m_sellers.idAt(sellerIndex)), false);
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
}

void InvoiceForm::chooseBuyer(int index) {
    const std::optional<Party> buyer =
        partyById(this, PartyStore(m_db, PartyStore::Kind::Buyer), m_buyers.idAt(index));
    showBuyer(buyer);
    // A name whose party has gone since the list was filled leaves no key: saving then asks for one.
    m_state.buyerKey = buyer ? QString::number(buyer->id) : QString();
    showKeys();
    m_state.changed = true;
}

void InvoiceForm::chooseSeller(int index) {
    const std::optional<Party> seller =
        partyById(this, PartyStore(m_db, PartyStore::Kind::Seller), m_sellers.idAt(index));
    showSeller(seller, true);
    m_state.sellerKey = seller ? QString::number(seller->id) : QString();
    showKeys();
    m_state.changed = true;
}

void InvoiceForm::showBuyer(const std::optional<Party>& buyer) {
    m_ui.buyerTaxId->setText(buyer ? buyer->taxId : QString());
    m_ui.buyerAddressPhone->setText(buyer ? buyer->addressPhone : QString());
    m_ui.buyerBank->setText(buyer ? buyer->bank : QString());
    showFromStart({m_ui.buyerTaxId, m_ui.buyerAddressPhone, m_ui.buyerBank});
}

void InvoiceForm::showSeller(const std::optional<Party>& seller, bool withPeople) {
    m_ui.sellerTaxId->setText(seller ? seller->taxId : QString());
    m_ui.sellerAddressPhone->setText(seller ? seller->addressPhone : QString());
    m_ui.sellerBank->setText(seller ? seller->bank : QString());
    showFromStart({m_ui.sellerTaxId, m_ui.sellerAddressPhone, m_ui.sellerBank});
    // The people belong to the invoice: a seller that has gone leaves them as they are.
    if (withPeople && seller) {
        m_ui.payee->setText(seller->payee);
        m_ui.reviewer->setText(seller->reviewer);
        m_ui.drawer->setText(seller->drawer);
    }
}
