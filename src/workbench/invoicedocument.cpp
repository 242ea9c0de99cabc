/*
 * Holds the invoice on the form in two forms. m_invoice is the editable copy. m_stored is the
 * header as last read. m_changed flags edits that are not yet saved. show() loads a stored
 * invoice: it formats the totals, makes sure both parties exist, reads the void and red-letter
 * marks, then emits changed(kWhole) and shown(). reread() refreshes from the database; while edits
 * are pending it takes only the lines and totals, so typed text survives. The setters write into
 * m_invoice and most of them set m_changed and emit changed with the part they touched. The
 * constructor, show and chooseBuyer/chooseSeller keep buyer and seller engaged, so textSlot,
 * rereadPartyNames and setPartyNames dereference them without checking.
 */
#include "workbench/invoicedocument.h"

#include "base/datetext.h"
#include "base/invoicenumber.h"
#include "codes/cipher.h"
#include "pricing/numberrules.h"
#include "store/partystore.h"

// Empty parties from the start, so the first textSlot or setPartyNames call has a Party to write
// into.
InvoiceDocument::InvoiceDocument(const Database& db, QObject* parent) : QObject(parent), m_db(db) {
    m_invoice.buyer = Party();
    m_invoice.seller = Party();
}

QDate InvoiceDocument::date() const {
    return hemlun::parseInvoiceDate(m_invoice.header.date);
}

// The invoice is shown even when reading its marks fails; that failure is only returned.
Status InvoiceDocument::show(const StoredInvoice& invoice) {
    m_invoice = invoice;
    // The totals as their fields show them, and as an update writes them back.
    InvoiceHeader& h = m_invoice.header;
    for (QString* total : {&h.totalNet, &h.totalTax, &h.total})
        *total = hemlun::shownTotal(*total);
    if (!m_invoice.buyer)
        m_invoice.buyer = Party();
    if (!m_invoice.seller)
        m_invoice.seller = Party();
    // Copied from the parameter, not from m_invoice, so m_stored keeps the totals as stored while
    // m_invoice holds them as shownTotal formats them.
    m_stored = invoice.header;
    m_changed = false;
    const Status marked = readMarks();
    emit changed(kWhole);
    emit shown();
    return marked;
}

// A blank invoice with today's date in yyyy-MM-dd form. m_stored is cleared after show, so no
// header counts as stored.
void InvoiceDocument::showNone(const QDate& today) {
    StoredInvoice none;
    none.header.date = today.toString(Qt::ISODate);
    show(none);
    m_stored = InvoiceHeader();
}

// A key of 0 counts as no party chosen. For example, a buyer with id 0 gives nullopt.
std::optional<Party> InvoiceDocument::chosenBuyer() const {
    return m_invoice.buyer && m_invoice.buyer->id != 0 ? m_invoice.buyer : std::nullopt;
}

std::optional<Party> InvoiceDocument::chosenSeller() const {
    return m_invoice.seller && m_invoice.seller->id != 0 ? m_invoice.seller : std::nullopt;
}

// All three marks are cleared first, so an invoice never keeps the marks of the one shown before
// it. The first failed read returns at once, and the marks after it stay cleared.
Status InvoiceDocument::readMarks() {
    m_voidMark.reset();
    m_redLetterLink.reset();
    m_redLetters.clear();
    if (!hasStoredInvoice())
        return {};
    Result<std::optional<VoidMark>> mark = VoidStore(m_db).markOf(m_stored.number);
    if (!mark)
        return mark.status();
    m_voidMark = *mark;
    const RedLetterStore redLetters(m_db);
    Result<std::optional<RedLetterLink>> link = redLetters.linkOf(m_stored.number);
    if (!link)
        return link.status();
    m_redLetterLink = *link;
    Result<QStringList> issued = redLetters.issuedAgainst(m_stored.number);
    if (!issued)
        return issued.status();
    m_redLetters = *issued;
    return {};
}

void InvoiceDocument::reportRead(const Status& read) {
    if (!read)
        emit readFailed(read.error());
}

// An empty database is not an error: it shows a blank invoice and succeeds.
Status InvoiceDocument::showLatest() {
    Result<std::optional<StoredInvoice>> latest = invoiceread::read(m_db, invoicerows::latest());
    if (!latest)
        return latest.status();
    if (!*latest) {
        showNone(QDate::currentDate());
        return {};
    }
    return show(**latest);
}

// false means no invoice has this number, and the shown invoice stays as it was. An error after
// show means the invoice is already on screen but its marks could not be read.
Result<bool> InvoiceDocument::showNumber(const QString& number) {
    Result<std::optional<StoredInvoice>> found = invoiceread::byNumber(m_db, number);
    if (!found)
        return found.status();
    if (!*found)
        return false;
    const Status shownNow = show(**found);
    if (!shownNow)
        return shownNow;
    return true;
}

// Steps by the row id of the stored header, not by invoice number. With nothing stored, it returns
// an empty optional rather than an error. It only reads; the caller decides whether to show the
// result.
Result<std::optional<StoredInvoice>> InvoiceDocument::neighbour(Step step) const {
    if (!hasStoredInvoice())
        return std::optional<StoredInvoice>();
    const qint64 id = m_stored.id;
    return invoiceread::read(m_db, step == Step::Previous ? invoicerows::previous(id) : invoicerows::next(id));
}

// While a new invoice is being added, nothing is read. When the shown number is empty or has gone
// from the database, the latest invoice is shown instead.
Status InvoiceDocument::reread() {
    if (m_addingNew)
        return {};
    const QString shownNumber = m_stored.number;
    Result<std::optional<StoredInvoice>> stored = shownNumber.isEmpty()
                                                      ? Result<std::optional<StoredInvoice>>(std::nullopt)
                                                      : invoiceread::byNumber(m_db, shownNumber);
    if (!stored)
        return stored.status();
    // The invoice is still stored and has unsaved edits: only its lines and totals are taken, so
    // the typed header text is kept.
    if (*stored && m_changed) {
        takeLinesAndTotals(**stored);
        return {};
    }
    const Status s = *stored ? show(**stored) : showLatest();
    m_changed = false;
    return s;
}

namespace {

// The same header but for its totals and row version.
bool sameBeyondTotals(InvoiceHeader a, InvoiceHeader b) {
    // The headers are copies, so blanking the totals and row version here does not touch the
    // caller's data.
    for (InvoiceHeader* h : {&a, &b}) {
        h->totalNet = h->totalTax = h->total = QString();
        h->rowVersion = 0;
    }
    return a.id == b.id && a.number == b.number && a.checkCode == b.checkCode && a.date == b.date &&
           a.areaCode == b.areaCode && a.sellerId == b.sellerId && a.buyerId == b.buyerId &&
           a.version == b.version && a.payee == b.payee && a.reviewer == b.reviewer && a.drawer == b.drawer &&
           a.remarks == b.remarks;
}

} // namespace

// The row version is adopted only when the rest of the header matches what was shown, that is,
// when only lines or totals changed. If the header itself changed elsewhere, m_stored keeps its
// older version.
void InvoiceDocument::takeLinesAndTotals(const StoredInvoice& fresh) {
    if (sameBeyondTotals(fresh.header, m_stored))
        m_stored.rowVersion = fresh.header.rowVersion;
    InvoiceHeader& h = m_invoice.header;
    h.totalNet = hemlun::shownTotal(fresh.header.totalNet);
    h.totalTax = hemlun::shownTotal(fresh.header.totalTax);
    h.total = hemlun::shownTotal(fresh.header.total);
    // As in show: m_stored holds the totals as stored, and m_invoice holds them as formatted.
    m_stored.totalNet = fresh.header.totalNet;
    m_stored.totalTax = fresh.header.totalTax;
    m_stored.total = fresh.header.total;
    m_invoice.lines = fresh.lines;
    emit changed(Part::Totals | Part::Lines);
}

// Returns the field that holds the given text. A value not listed falls back to the number field.
QString* InvoiceDocument::textSlot(InvoiceText which) {
    InvoiceHeader& h = m_invoice.header;
    Party& buyer = *m_invoice.buyer;
    Party& seller = *m_invoice.seller;
    switch (which) {
    case InvoiceText::Number:
        return &h.number;
    case InvoiceText::AreaCode:
        return &h.areaCode;
    case InvoiceText::CheckCode:
        return &h.checkCode;
    case InvoiceText::Cipher1:
        return &m_invoice.cipher.lines[0];
    case InvoiceText::Cipher2:
        return &m_invoice.cipher.lines[1];
    case InvoiceText::Cipher3:
        return &m_invoice.cipher.lines[2];
    case InvoiceText::Cipher4:
        return &m_invoice.cipher.lines[3];
    case InvoiceText::BuyerTaxId:
        return &buyer.taxId;
    case InvoiceText::BuyerAddressPhone:
        return &buyer.addressPhone;
    case InvoiceText::BuyerBank:
        return &buyer.bank;
    case InvoiceText::SellerTaxId:
        return &seller.taxId;
    case InvoiceText::SellerAddressPhone:
        return &seller.addressPhone;
    case InvoiceText::SellerBank:
        return &seller.bank;
    case InvoiceText::Remark1:
        return &h.remarks[0];
    case InvoiceText::Remark2:
        return &h.remarks[1];
    case InvoiceText::Remark3:
        return &h.remarks[2];
    case InvoiceText::Remark4:
        return &h.remarks[3];
    case InvoiceText::Payee:
        return &h.payee;
    case InvoiceText::Reviewer:
        return &h.reviewer;
    case InvoiceText::Drawer:
        return &h.drawer;
    }
    return &h.number;
}

// The text is always written. Only the fields listed below set m_changed.
void InvoiceDocument::setText(InvoiceText which, const QString& text) {
    *textSlot(which) = text;
    switch (which) {
    case InvoiceText::AreaCode:
    case InvoiceText::CheckCode:
    case InvoiceText::Remark1:
    case InvoiceText::Remark2:
    case InvoiceText::Remark3:
    case InvoiceText::Remark4:
    case InvoiceText::Payee:
    case InvoiceText::Reviewer:
    case InvoiceText::Drawer:
        m_changed = true;
        break;
    default:
        // The number is the key of a stored invoice and is checked when saving; the cipher area
        // is made by the program; the parties' details are not stored with the invoice.
        break;
    }
}

void InvoiceDocument::setDate(const QDate& date) {
    m_invoice.header.date = date.toString(Qt::ISODate);
    m_changed = true;
}

// Takes exactly four lines. Missing ones become empty through value(i), and extra ones are
// ignored. For example, three lines leave the fourth empty.
void InvoiceDocument::setCipher(const QStringList& lines) {
    for (int i = 0; i < 4; ++i)
        m_invoice.cipher.lines[i] = lines.value(i);
    m_changed = true;
    emit changed(Part::Cipher);
}

void InvoiceDocument::setCheckCode(const QString& code) {
    m_invoice.header.checkCode = code;
    m_changed = true;
    emit changed(Part::Header);
}

QString InvoiceDocument::versionText(hemlun::CipherVersion version) {
    return version == hemlun::CipherVersion::V84 ? QStringLiteral("84") : QStringLiteral("108");
}

// Neither sets m_changed nor emits a signal. switchVersion calls setCipher next, and that call
// does both.
void InvoiceDocument::setVersion(hemlun::CipherVersion version) {
    m_invoice.header.version = versionText(version);
}

// Setting the same kind again does not mark the document changed.
void InvoiceDocument::setKind(const QString& kind) {
    if (m_invoice.header.kind == kind)
        return;
    m_invoice.header.kind = kind;
    m_changed = true;
}

hemlun::CipherVersion InvoiceDocument::version() const {
    return hemlun::cipherVersionOf(m_invoice.header.version);
}

// The key is stored as decimal text of the party's id; for example, id 42 becomes "42".
void InvoiceDocument::chooseBuyer(const std::optional<Party>& buyer) {
    // A name whose party has gone since the list was filled leaves no key: saving then asks for one.
    m_invoice.buyer = buyer.value_or(Party());
    m_invoice.header.buyerId = buyer ? QString::number(buyer->id) : QString();
    m_changed = true;
    emit changed(Part::Parties);
}

// Choosing a seller copies its payee, reviewer and drawer into the header and adds People to the
// parts announced.
void InvoiceDocument::chooseSeller(const std::optional<Party>& seller) {
    m_invoice.seller = seller.value_or(Party());
    m_invoice.header.sellerId = seller ? QString::number(seller->id) : QString();
    Parts parts = Part::Parties;
    // The people belong to the invoice: a seller that has gone leaves them as they are.
    if (seller) {
        m_invoice.header.payee = seller->payee;
        m_invoice.header.reviewer = seller->reviewer;
        m_invoice.header.drawer = seller->drawer;
        parts |= Part::People;
    }
    m_changed = true;
    emit changed(parts);
}

namespace {

// The party with key `id` as stored now; none when there is none.
Result<std::optional<Party>> partyById(const Database& db, PartyStore::Kind kind, qint64 id) {
    return PartyStore(db, kind).byId(id);
}

} // namespace

// When the read fails, the buyer is cleared as if none were chosen, and the error is returned.
Status InvoiceDocument::chooseBuyer(qint64 id) {
    Result<std::optional<Party>> party = partyById(m_db, PartyStore::Kind::Buyer, id);
    chooseBuyer(party ? *party : std::nullopt);
    return party.status();
}

Status InvoiceDocument::chooseSeller(qint64 id) {
    Result<std::optional<Party>> party = partyById(m_db, PartyStore::Kind::Seller, id);
    chooseSeller(party ? *party : std::nullopt);
    return party.status();
}

// Refreshes both names from the store. A party that has gone gets an empty name and key 0. A
// failed read skips that party, the last failure is returned, and shown() is emitted either way.
Status InvoiceDocument::rereadPartyNames() {
    Status failed;
    for (auto [party, kind] : {std::pair{&*m_invoice.buyer, PartyStore::Kind::Buyer},
                               std::pair{&*m_invoice.seller, PartyStore::Kind::Seller}}) {
        // The key stays: a save asks for a party that has gone.
        if (party->id == 0) {
            party->name.clear();
            continue;
        }
        Result<std::optional<Party>> now = partyById(m_db, kind, party->id);
        if (!now) {
            failed = now.status();
            continue;
        }
        party->name = *now ? (*now)->name : QString();
        party->id = *now ? (*now)->id : 0;
    }
    emit shown();
    return failed;
}

// Sets the names only: it does not set m_changed and emits no signal.
void InvoiceDocument::setPartyNames(const QString& buyer, const QString& seller) {
    m_invoice.buyer->name = buyer;
    m_invoice.seller->name = seller;
}

