#include "workbench/invoicedocument.h"

#include "base/datetext.h"
#include "base/invoicenumber.h"
#include "codes/cipher.h"
#include "printing/storedinvoice.h"
#include "store/invoicestore.h"
#include "workbench/numberproposal.h"

namespace {

const QString kVersion84 = QStringLiteral("84");
const QString kVersion108 = QStringLiteral("108");

} // namespace

InvoiceDocument::InvoiceDocument(const Database& db, QObject* parent) : QObject(parent), m_db(db) {
    m_invoice.buyer = Party();
    m_invoice.seller = Party();
}

QDate InvoiceDocument::date() const {
    return hemlun::parseInvoiceDate(m_invoice.header.date);
}

void InvoiceDocument::show(const StoredInvoice& invoice) {
    m_invoice = invoice;
    // The totals as their fields show them, and as an update writes them back.
    InvoiceHeader& h = m_invoice.header;
    for (QString* total : {&h.totalNet, &h.totalTax, &h.total})
        *total = printing::shownTotal(*total);
    if (!m_invoice.buyer)
        m_invoice.buyer = Party();
    if (!m_invoice.seller)
        m_invoice.seller = Party();
    m_stored = invoice.header;
    m_changed = false;
    emit changed(kWhole);
}

void InvoiceDocument::showNone(const QDate& today) {
    StoredInvoice none;
    none.header.date = today.toString(Qt::ISODate);
    show(none);
    m_stored = InvoiceHeader();
}

namespace {

// The same header but for its totals and row version.
bool sameBeyondTotals(InvoiceHeader a, InvoiceHeader b) {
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

void InvoiceDocument::takeLinesAndTotals(const StoredInvoice& fresh) {
    if (sameBeyondTotals(fresh.header, m_stored))
        m_stored.rowVersion = fresh.header.rowVersion;
    InvoiceHeader& h = m_invoice.header;
    h.totalNet = printing::shownTotal(fresh.header.totalNet);
    h.totalTax = printing::shownTotal(fresh.header.totalTax);
    h.total = printing::shownTotal(fresh.header.total);
    m_stored.totalNet = fresh.header.totalNet;
    m_stored.totalTax = fresh.header.totalTax;
    m_stored.total = fresh.header.total;
    m_invoice.lines = fresh.lines;
    emit changed(Part::Totals | Part::Lines);
}

void InvoiceDocument::startNew(const std::optional<InvoiceHeader>& lastEntered, const QDate& today) {
    StoredInvoice fresh;
    InvoiceHeader& h = fresh.header;
    // The first invoice of an empty table starts just as clean, with nothing to propose.
    h.number = lastEntered ? proposeNextInvoiceNumber(lastEntered->number) : QString();
    h.areaCode = lastEntered ? lastEntered->areaCode : QString();
    h.date = today.toString(Qt::ISODate);
    // Totals left empty could never be stored as numbers.
    h.totalNet = h.totalTax = h.total = QStringLiteral("0");
    h.version = kVersion84;
    // No party is chosen yet: names, details and keys alike.
    fresh.buyer = Party();
    fresh.seller = Party();
    m_invoice = fresh;
    m_addingNew = true;
    m_changed = false;
    emit changed(kWhole);
}

void InvoiceDocument::proposeSheet(const QString& number, const QString& areaCode) {
    m_invoice.header.number = number;
    m_invoice.header.areaCode = areaCode;
    emit changed(kWhole);
}

namespace {

// The first number after `number`, counted as the proposal for a new invoice counts, that no stored
// invoice holds; empty when `number` is no number or none is free close by.
QString nextFreeNumber(const InvoiceStore& store, const QString& number) {
    // The numbers that follow, asked of the database at once: one round trip to a server.
    constexpr int kTries = 1000;
    QStringList following;
    for (QString next = proposeNextInvoiceNumber(number); following.size() < kTries && !next.isEmpty();
         next = proposeNextInvoiceNumber(next))
        following << next;
    const Result<QSet<QString>> taken = store.takenAmong(following);
    if (!taken)
        return QString();
    for (const QString& next : following) {
        if (!taken->contains(next))
            return next;
    }
    return QString();
}

} // namespace

void InvoiceDocument::keepAsNew(const std::optional<InvoiceHeader>& lastEntered) {
    InvoiceHeader& h = m_invoice.header;
    h.id = 0;
    h.rowVersion = 0;
    // A number no invoice holds; the cipher area and check code belong to the other invoice and
    // are made anew for this one.
    h.number = lastEntered ? nextFreeNumber(InvoiceStore(m_db), lastEntered->number) : QString();
    h.checkCode.clear();
    m_invoice.cipher = CipherArea();
    h.totalNet = h.totalTax = h.total = QStringLiteral("0");
    m_invoice.lines.clear();
    m_addingNew = true;
    m_changed = true;
    emit changed(Part::Header | Part::Cipher | Part::Totals | Part::Lines);
}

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

void InvoiceDocument::setVersion(hemlun::CipherVersion version) {
    m_invoice.header.version = version == hemlun::CipherVersion::V84 ? kVersion84 : kVersion108;
}

hemlun::CipherVersion InvoiceDocument::version() const {
    return hemlun::cipherVersionOf(m_invoice.header.version);
}

void InvoiceDocument::chooseBuyer(const std::optional<Party>& buyer) {
    // A name whose party has gone since the list was filled leaves no key: saving then asks for one.
    m_invoice.buyer = buyer.value_or(Party());
    m_invoice.header.buyerId = buyer ? QString::number(buyer->id) : QString();
    m_changed = true;
    emit changed(Part::Parties);
}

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

void InvoiceDocument::setPartyNames(const QString& buyer, const QString& seller) {
    m_invoice.buyer->name = buyer;
    m_invoice.seller->name = seller;
}

InvoiceHeader InvoiceDocument::headerToSave() const {
    InvoiceHeader h = m_invoice.header;
    h.version = version() == hemlun::CipherVersion::V84 ? kVersion84 : kVersion108;
    return h;
}

InvoiceDocument::SaveOutcome InvoiceDocument::save() {
    return m_addingNew ? insert() : update();
}

InvoiceDocument::SaveOutcome InvoiceDocument::insert() {
    using Kind = SaveOutcome::Kind;
    // Blanks around a number would hide the invoice from the search, which trims what it is given.
    InvoiceHeader& h = m_invoice.header;
    h.number = h.number.trimmed();
    if (h.number.isEmpty())
        return {Kind::Refused,
                QStringLiteral("发票号为主关键字，不能为空如果不需要打印，请在打印选项中设置不打印！"),
                Focus::Number};
    // The import takes numbers by the same rule, so every stored number can be searched by typing it.
    if (const hemlun::InvoiceNumberProblem problem = hemlun::invoiceNumberProblem(h.number);
        problem != hemlun::InvoiceNumberProblem::None)
        return {Kind::Refused, hemlun::invoiceNumberProblemText(problem) + QStringLiteral("！"), Focus::Number};
    if (h.areaCode.isEmpty())
        return {Kind::Refused, QStringLiteral("地区代码不能为空！"), Focus::AreaCode};
    if (m_invoice.buyer->taxId.isEmpty())
        return {Kind::Refused, QStringLiteral("购货单位不能为空！"), Focus::Buyer};
    if (m_invoice.cipher.lines[0].isEmpty())
        return {Kind::Refused, QStringLiteral("密码区字符串不能为空！"), Focus::None};
    if (m_invoice.seller->taxId.isEmpty())
        return {Kind::Refused, QStringLiteral("销货单位不能为空！"), Focus::Seller};
    // A new invoice needs a date the operator has seen.
    if (dateMissing())
        return {Kind::Refused, QStringLiteral("开票日期无法识别，请先选择开票日期，再保存发票！"),
                Focus::Date};
    InvoiceStore store(m_db);
    Result<bool> taken = store.exists(h.number);
    if (!taken)
        return {Kind::DatabaseError, taken.error()};
    if (*taken)
        return {Kind::Refused, QStringLiteral("发票号不能重复，请重新输入发票号！"), Focus::Number};
    Result<qint64> id = store.insert(headerToSave(), m_invoice.cipher);
    if (id.is(ErrorKind::Conflict)) {
        // Stored by another workstation since the check above: the form offers the next number
        // no invoice holds, for the operator to save again or change.
        const QString taken = h.number;
        if (const QString next = nextFreeNumber(store, taken); !next.isEmpty()) {
            h.number = next;
            emit changed(Part::Header);
        }
        return {Kind::Refused, QStringLiteral("发票号%1已被其他工作站使用").arg(taken), Focus::Number};
    }
    if (!id)
        return {Kind::DatabaseError, id.error() + QStringLiteral("\n发票未保存。")};
    m_addingNew = false;
    m_changed = false;
    m_stored = headerToSave();
    m_stored.id = *id;
    return {Kind::Inserted, QStringLiteral("发票信息添加成功！")};
}

InvoiceDocument::SaveOutcome InvoiceDocument::update() {
    using Kind = SaveOutcome::Kind;
    const QString& number = m_invoice.header.number;
    const QString nothingSaved = number.isEmpty() ? QStringLiteral("发票号为空，未保存任何修改！")
                                                  : QStringLiteral("未找到发票号为") + number +
                                                        QStringLiteral("的发票，未保存任何修改！");
    if (m_stored.number.isEmpty())
        return {Kind::Refused, nothingSaved};
    // The number is the invoice's key: changed here, the update would reach another invoice.
    if (number != m_stored.number)
        return {Kind::Refused, QStringLiteral("已保存发票的发票号不能在此修改，未保存任何修改！")};
    InvoiceHeader header = headerToSave();
    header.rowVersion = m_stored.rowVersion;
    Result<int> matched = InvoiceStore(m_db).update(header, m_invoice.cipher);
    if (matched.is(ErrorKind::Conflict))
        return {Kind::ChangedElsewhere, matched.error()};
    if (!matched)
        return {Kind::DatabaseError, matched.error() + QStringLiteral("\n修改未保存。")};
    // The invoice was shown as stored: gone now, another workstation deleted it.
    if (*matched == 0)
        return {Kind::Refused, QStringLiteral("该发票已被其他工作站删除")};
    header.id = m_stored.id;
    header.rowVersion = m_stored.rowVersion + 1;
    m_stored = header;
    m_invoice.header.rowVersion = header.rowVersion;
    m_changed = false;
    return {Kind::Updated, QStringLiteral("修改发票数据成功！")};
}

printing::InvoicePrintData InvoiceDocument::printData(const printing::PrintChoices& choices) const {
    return printing::invoicePrintData(m_invoice, choices);
}
