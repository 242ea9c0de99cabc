// A new invoice, its save (insert or update), keeping typed work as a new invoice, and voiding.
#include "workbench/invoicedocument.h"

#include "base/invoicenumber.h"
#include "codes/cipher.h"
#include "store/stockstore.h"
#include "workbench/numberproposal.h"

#include <QSysInfo>

namespace {

// A roll with fewer sheets left is said to be running out.
constexpr qint64 kFewSheetsLeft = 10;

} // namespace

void InvoiceDocument::startNew(const std::optional<InvoiceHeader>& lastEntered, const QDate& today) {
    StoredInvoice fresh;
    InvoiceHeader& h = fresh.header;
    // The first invoice of an empty table starts just as clean, with nothing to propose.
    h.number = lastEntered ? proposeNextInvoiceNumber(lastEntered->number) : QString();
    h.areaCode = lastEntered ? lastEntered->areaCode : QString();
    h.date = today.toString(Qt::ISODate);
    // Totals left empty could never be stored as numbers.
    h.totalNet = h.totalTax = h.total = QStringLiteral("0");
    h.version = versionText(hemlun::CipherVersion::V84);
    // No party is chosen yet: names, details and keys alike.
    fresh.buyer = Party();
    fresh.seller = Party();
    m_invoice = fresh;
    m_voidMark.reset();
    m_addingNew = true;
    m_changed = false;
    emit changed(kWhole);
    emit shown();
}

Result<QString> InvoiceDocument::startNew(const QDate& today) {
    Result<std::optional<InvoiceHeader>> last = InvoiceStore(m_db).lastEntered();
    if (!last)
        return last.status();
    startNew(*last, today);
    const Result<std::optional<NextSheet>> sheet = StockStore(m_db).nextSheet();
    if (!sheet)
        return sheet.status();
    if (!*sheet)
        return QString();
    const NextSheet& next = **sheet;
    proposeSheet(next.number, next.roll.code);
    if (next.left >= kFewSheetsLeft)
        return QString();
    return QStringLiteral("发票代码%1的发票段%2-%3只剩%4份，请及时领用。")
        .arg(next.roll.code, next.roll.first, next.roll.last)
        .arg(next.left);
}

Status InvoiceDocument::cancelNew() {
    endNew();
    // The latest invoice is shown as stored: nothing on screen is unsaved.
    return showLatest();
}

Result<bool> InvoiceDocument::numberIsOnStock() const {
    const QString number = m_invoice.header.number.trimmed();
    if (hemlun::invoiceNumberProblem(number) != hemlun::InvoiceNumberProblem::None)
        return true; // the save says what is wrong with it
    const StockStore stock(m_db);
    const Result<bool> any = stock.anyRoll();
    if (!any)
        return any.status();
    if (!*any)
        return true;
    return stock.inRoll(m_invoice.header.areaCode, number);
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

Status InvoiceDocument::keepAsNew() {
    Result<std::optional<InvoiceHeader>> last = InvoiceStore(m_db).lastEntered();
    if (!last)
        return last.status();
    keepAsNew(*last);
    return {};
}

InvoiceHeader InvoiceDocument::headerToSave() const {
    InvoiceHeader h = m_invoice.header;
    h.version = versionText(version());
    return h;
}

InvoiceDocument::SaveOutcome InvoiceDocument::save() {
    SaveOutcome outcome = m_addingNew ? insert() : update();
    if (outcome.saved())
        reportRead(showNumber(m_stored.number).status());
    return outcome;
}

Status InvoiceDocument::showStoredAgain() {
    const Result<bool> found = showNumber(m_stored.number);
    if (!found)
        return found.status();
    return *found ? Status() : showLatest();
}

Status InvoiceDocument::cancelVoid() {
    const Status cancelled = VoidStore(m_db).cancel(m_stored.number, QDateTime::currentDateTime());
    reportRead(readMarks());
    emit shown();
    return cancelled;
}

Result<InvoiceRows> InvoiceDocument::copyForNextSheet(hemlun::RandomSource& random) const {
    InvoiceStore store(m_db);
    Result<std::optional<InvoiceRows>> rows = store.rows(m_stored.number);
    if (!rows)
        return rows.status();
    if (!*rows)
        return Status::failure(ErrorKind::NotFound, QStringLiteral("该发票已被其他工作站删除"));
    InvoiceRows copy = **rows;
    InvoiceHeader& h = copy.header;
    const Result<std::optional<NextSheet>> sheet = StockStore(m_db).nextSheet();
    if (!sheet)
        return sheet.status();
    if (*sheet) {
        h.number = (*sheet)->number;
        h.areaCode = (*sheet)->roll.code;
        h.kind = (*sheet)->roll.kind;
    } else {
        Result<std::optional<InvoiceHeader>> last = store.lastEntered();
        if (!last)
            return last.status();
        h.number = *last ? nextFreeNumber(store, (*last)->number) : QString();
    }
    if (h.number.isEmpty())
        return Status::failure(ErrorKind::Refused, QStringLiteral("没有可用的发票号，请先领用发票。"));
    h.date = QDate::currentDate().toString(Qt::ISODate);
    h.checkCode = hemlun::generateCheckCode(random);
    const QStringList cipher = hemlun::generateCipher(hemlun::cipherVersionOf(h.version), random);
    for (int i = 0; i < 4; ++i)
        copy.cipher.lines[i] = cipher.value(i);
    return copy;
}

Result<QString> InvoiceDocument::reissueOnNextSheet(const QString& account, hemlun::RandomSource& random) {
    Result<InvoiceRows> copy = copyForNextSheet(random);
    if (!copy)
        return copy.status();
    const InvoiceHeader& h = copy->header;
    const VoidMark misprint{m_stored.number, QStringLiteral("打印错误"), account, QSysInfo::machineHostName(),
                            QDateTime::currentDateTime()};
    const Status reissued = VoidStore(m_db).voidAndReissue(misprint, *copy);
    if (!reissued)
        return reissued;
    reportRead(showNumber(h.number).status());
    return h.number;
}

Status InvoiceDocument::markVoided(const QString& reason, const QString& account) {
    const Status marked = VoidStore(m_db).markVoided(
        VoidMark{m_stored.number, reason, account, QSysInfo::machineHostName(), QDateTime::currentDateTime()});
    reportRead(readMarks());
    emit shown();
    return marked;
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
