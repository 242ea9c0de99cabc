/*
 * Checks the stored data for inconsistencies and returns them as findings, each with a kind, the
 * invoice number or name concerned, a detail text and a target to open, where there is one. run
 * calls the query-based checks in a fixed order, then the buyers' and sellers' tax numbers, the
 * goods prices and the objects the program did not create, all appending to one vector. The first
 * step that fails ends the run, and its status is returned in place of any findings. Several
 * checks hold back their milder findings (untidy dates and rates, missing sellers) and append them
 * after their graver ones.
 */
#include "check/datacheck.h"

#include "base/datetext.h"
#include "base/invoicenumber.h"
#include "base/numbertext.h"
#include "base/storedreading.h"
#include "check/taxnumber.h"
#include "pricing/numberrules.h"
#include "store/checkqueries.h"
#include "store/goodsstore.h"
#include "store/partystore.h"
#include "store/redletterstore.h"

#include <QLocale>

#include <array>
#include <cmath>
#include <cstdlib>

namespace datacheck {

QString centsText(qint64 cents) {
    return hemlun::centsText(cents);
}

namespace {

Target invoice(const QString& number) {
    // A target that opens the invoice with this number; the numeric id stays 0.
    return Target{Target::What::Invoice, number, 0};
}

Status addTotals(const CheckQueries& queries, QVector<Finding>& out) {
    const Result<QVector<TotalsMismatch>> found = queries.totalsMismatches();
    if (!found)
        return found.status();
    static const std::array<QString, 3> names = {QStringLiteral("不含税总额"), QStringLiteral("总税额"),
                                                 QStringLiteral("总金额")};
    // Only the sums that differ are named, joined by "；". A stored sum that reads as no amount
    // (storedCents unset) is quoted as its stored text rather than formatted as cents.
    for (const TotalsMismatch& m : *found) {
        QStringList parts;
        for (int i = 0; i < 3; ++i) {
            if (m.storedCents[i] != m.lineCents[i])
                parts << QStringLiteral("%1%2，明细合计%3")
                             .arg(names[i],
                                  m.storedCents[i] ? centsText(*m.storedCents[i])
                                                   : QStringLiteral("“%1”").arg(m.stored[i]),
                                  centsText(m.lineCents[i]));
        }
        out << Finding{Kind::Totals, m.number, parts.join(QStringLiteral("；")), invoice(m.number)};
    }
    return Status::success();
}

Status addOrphans(const CheckQueries& queries, QVector<Finding>& out) {
    const Result<QVector<NumberCount>> lines = queries.orphanLines();
    if (!lines)
        return lines.status();
    for (const NumberCount& n : *lines) {
        // An empty number means lines with no invoice number at all, rather than a number with no
        // invoice. Orphans get an empty target because there is no invoice to open.
        const QString detail = n.number.isEmpty() ? QStringLiteral("%1行商品明细没有发票号")
                                                  : QStringLiteral("%1行商品明细没有对应的发票");
        out << Finding{Kind::OrphanLines, n.number, detail.arg(n.count), Target()};
    }
    const Result<QVector<NumberCount>> ciphers = queries.orphanCipherRows();
    if (!ciphers)
        return ciphers.status();
    for (const NumberCount& n : *ciphers) {
        // A single orphan cipher row is described without a count.
        const QString detail = n.count == 1 ? QStringLiteral("密码区没有对应的发票")
                                            : QStringLiteral("%1行密码区没有对应的发票").arg(n.count);
        out << Finding{Kind::OrphanCipher, n.number, detail, Target()};
    }
    const Result<QVector<NumberCount>> marks = queries.orphanVoidMarks();
    if (!marks)
        return marks.status();
    for (const NumberCount& n : *marks)
        out << Finding{Kind::OrphanVoidMark, n.number, QStringLiteral("作废标记没有对应的发票"), Target()};
    return Status::success();
}

// Red-letter invoices whose original (or whose own invoice) is gone, and originals their red-letter
// invoices credit below zero, said once per original.
Status addRedLetters(const CheckQueries& queries, QVector<Finding>& out) {
    const Result<QVector<RedLetterRow>> links = queries.redLetters();
    if (!links)
        return links.status();
    // Rows are consumed in runs that share one original, so the query has to deliver them grouped
    // by original. i advances only in the inner loop, which ends each run.
    for (int i = 0; i < links->size();) {
        const QString& original = links->at(i).original;
        redletter::CreditGroup group;
        QStringList credits;
        for (; i < links->size() && links->at(i).original == original; ++i) {
            const RedLetterRow& r = links->at(i);
            // A row whose red-letter invoice or original is missing is reported by itself and kept
            // out of the group. A voided red-letter invoice is skipped silently.
            if (!r.redThere) {
                out << Finding{Kind::RedLetter, r.number, QStringLiteral("红字标记没有对应的发票"), Target()};
                continue;
            }
            if (!r.originalThere) {
                out << Finding{Kind::RedLetter, r.number, QStringLiteral("原发票号%1不存在").arg(original),
                               invoice(r.number)};
                continue;
            }
            if (r.voided)
                continue;
            // Set again on each counted row of the run. An unreadable total counts as zero, as
            // does an unreadable credit.
            group.originalCents = hemlun::readCents(r.originalTotal).value_or(0);
            group.creditCents << hemlun::readCents(r.redTotal).value_or(0);
            credits << r.number;
        }
        // At most one finding per original, naming every counted credit in the run, and only when
        // the excess is above zero.
        if (const qint64 excess = group.excessCents(); excess > 0)
            out << Finding{Kind::RedLetter, original,
                           QStringLiteral("红字发票%1冲减金额超出原发票%2元")
                               .arg(credits.join(QStringLiteral("、")), centsText(excess)),
                           invoice(original)};
    }
    return Status::success();
}

Status addMissingParties(const CheckQueries& queries, QVector<Finding>& out) {
    const Result<QVector<PartyReference>> found = queries.missingParties();
    if (!found)
        return found.status();
    const auto detail = [](const QString& key, const QString& column, const QString& party) {
        if (key.trimmed().isEmpty())
            return QStringLiteral("未指定%1").arg(party);
        // A key written otherwise than the program writes it ("07", "7.0") names no party: say
        // how it would be written.
        bool numeric = false;
        // "07" reads as 7, a whole number, and "7" differs from "07", so the text proposes "7";
        // "7.0" goes the same way. The range from 1 to below 1e15 keeps the value a whole number
        // that a double and a qint64 both hold exactly. Any other key gets the plain "no such
        // party" text.
        const double value = hemlun::toNumber(key, &numeric);
        if (numeric && value >= 1 && value < 1e15 && value == std::floor(value) &&
            QString::number(qint64(value)) != key)
            return QStringLiteral("%1“%2”不是规范的写法（应为“%3”），没有对应的%4")
                .arg(column, key, QString::number(qint64(value)), party);
        return QStringLiteral("%1“%2”没有对应的%3").arg(column, key, party);
    };
    // Buyer findings go out as they are found, and all seller findings follow them.
    QVector<Finding> sellers;
    for (const PartyReference& r : *found) {
        if (r.buyerMissing)
            out << Finding{Kind::MissingBuyer, r.number,
                           detail(r.buyerId, QStringLiteral("购货ID"), QStringLiteral("购货单位")),
                           invoice(r.number)};
        if (r.sellerMissing)
            sellers << Finding{Kind::MissingSeller, r.number,
                               detail(r.sellerId, QStringLiteral("销货ID"), QStringLiteral("销货单位")),
                               invoice(r.number)};
    }
    out += sellers;
    return Status::success();
}

Status addDates(const CheckQueries& queries, QVector<Finding>& out) {
    const Result<QVector<StoredDate>> found = queries.datesToRead();
    if (!found)
        return found.status();
    QVector<Finding> untidy;
    for (const StoredDate& d : *found) {
        // A date readDate can read is only untidy and is shown with its ISO form. Those findings
        // come after every unreadable or empty date.
        if (const QDate date = hemlun::readDate(d.date); date.isValid()) {
            untidy << Finding{Kind::UntidyDate, d.number,
                              QStringLiteral("开票日期“%1”应写作%2").arg(d.date, date.toString(Qt::ISODate)),
                              invoice(d.number)};
            continue;
        }
        const QString detail = d.date.trimmed().isEmpty()
                                   ? QStringLiteral("开票日期为空")
                                   : QStringLiteral("开票日期“%1”无法识别为日期").arg(d.date);
        out << Finding{Kind::UnreadableDate, d.number, detail, invoice(d.number)};
    }
    out += untidy;
    return Status::success();
}

QString lineText(const StoredValue& v) {
    // A lineId of 0 stands for the invoice row itself; any other value is the line with that id.
    return v.lineId == 0 ? QStringLiteral("发票") : QStringLiteral("明细（ID %1）").arg(v.lineId);
}

Status addAmounts(const CheckQueries& queries, QVector<Finding>& out) {
    const Result<QVector<StoredValue>> unreadable = queries.unreadableAmounts();
    if (!unreadable)
        return unreadable.status();
    for (const StoredValue& v : *unreadable)
        out << Finding{Kind::UnreadableAmount, v.number,
                       QStringLiteral("%1的%2“%3”不是数字").arg(lineText(v), v.column, v.value.toString()),
                       invoice(v.number)};
    const Result<QVector<StoredValue>> parts = queries.partCentAmounts();
    if (!parts)
        return parts.status();
    for (const StoredValue& v : *parts)
        out << Finding{Kind::PartCent, v.number,
                       QStringLiteral("%1的%2为%3，不是整分")
                           .arg(lineText(v), v.column,
                                QString::number(v.value.toDouble(), 'g', QLocale::FloatingPointShortest)),
                       invoice(v.number)};
    return Status::success();
}

Status addRates(const CheckQueries& queries, QVector<Finding>& out) {
    const Result<QVector<StoredValue>> found = queries.untidyRates();
    if (!found)
        return found.status();
    QVector<Finding> untidy;
    for (const StoredValue& v : *found) {
        // A null rate is shown as （空）, a double in its shortest form, and anything else as its
        // stored text.
        const QString stored = v.value.isNull() ? QStringLiteral("（空）")
                               : v.value.typeId() == QMetaType::Double
                                   ? QString::number(v.value.toDouble(), 'g', QLocale::FloatingPointShortest)
                                   : v.value.toString();
        // An empty reading means the rate could not be understood; otherwise the finding gives the
        // form it should be written in, and its percent.
        if (v.read.isEmpty())
            out << Finding{Kind::UnreadableRate, v.number,
                           v.value.isNull() ? QStringLiteral("税率为空")
                                            : QStringLiteral("税率“%1”无法识别").arg(stored),
                           invoice(v.number)};
        else
            untidy << Finding{Kind::UntidyRate, v.number,
                              QStringLiteral("税率“%1”应写作%2（%3）")
                                  .arg(stored, v.read, hemlun::ratePercent(v.read)),
                              invoice(v.number)};
    }
    out += untidy;
    return Status::success();
}

Status addTolerances(const CheckQueries& queries, QVector<Finding>& out) {
    const Result<QVector<LineAmounts>> found = queries.lineTolerances();
    if (!found)
        return found.status();
    for (const LineAmounts& l : *found) {
        QStringList parts;
        // The expected tax is net cents times the rate, e.g. 10000 × 0.13 = 1300. A gap above six
        // cents is flagged, and the extra 0.000001 keeps a gap of exactly six from tripping on
        // rounding of the double.
        const double expectedTax = double(l.netCents) * hemlun::toNumber(l.rate);
        if (std::fabs(double(l.taxCents) - expectedTax) > 6.000001)
            parts << QStringLiteral("税额%1与金额%2×税率%3相差超过0.06")
                         .arg(centsText(l.taxCents), centsText(l.netCents), hemlun::ratePercent(l.rate));
        // The total has to equal net plus tax within one cent; the gap is taken from whole cents,
        // so no rounding enters.
        if (std::llabs(l.totalCents - l.netCents - l.taxCents) > 1)
            parts << QStringLiteral("含税总额%1与金额加税额%2相差超过0.01")
                         .arg(centsText(l.totalCents), centsText(l.netCents + l.taxCents));
        out << Finding{Kind::LineTolerance, l.number,
                       QStringLiteral("明细（ID %1）：").arg(l.lineId) + parts.join(QStringLiteral("；")),
                       invoice(l.number)};
    }
    return Status::success();
}

Status addRepeats(const CheckQueries& queries, QVector<Finding>& out) {
    const Result<QVector<NumberCount>> found = queries.repeatedNumbers();
    if (!found)
        return found.status();
    for (const NumberCount& n : *found)
        out << Finding{Kind::RepeatedNumber, n.number, QStringLiteral("%1张发票使用此发票号").arg(n.count),
                       invoice(n.number)};
    return Status::success();
}

// A character the operator cannot see or tell from a digit is named by its code.
QString characterText(QChar c) {
    if (c.isPrint() && !c.isSpace())
        return QStringLiteral("“%1”").arg(c);
    // A character that is not printable, or that is whitespace, is given as U+ and at least four
    // upper-case hex digits, e.g. a tab as U+0009.
    return QStringLiteral("U+") + QString::number(c.unicode(), 16).toUpper().rightJustified(4, QLatin1Char('0'));
}

QString untidyNumberText(const QString& number) {
    const QString trimmed = number.trimmed();
    // The problem is judged on the untrimmed number, while the length and the characters are taken
    // from the trimmed one.
    switch (hemlun::invoiceNumberProblem(number)) {
    case hemlun::InvoiceNumberProblem::Empty:
        return QStringLiteral("发票号为空");
    case hemlun::InvoiceNumberProblem::TooLong:
        return QStringLiteral("发票号有%1位，最多%2位").arg(trimmed.size()).arg(hemlun::kMaxInvoiceNumberLength);
    case hemlun::InvoiceNumberProblem::NotDigits:
        // Only the first character outside 0-9 is named.
        for (const QChar c : trimmed) {
            if (c < QLatin1Char('0') || c > QLatin1Char('9'))
                return QStringLiteral("发票号含有%1，只能由数字0-9组成").arg(characterText(c));
        }
        break;
    case hemlun::InvoiceNumberProblem::None:
        break;
    }
    // Reached when the number has no reported problem, or when no non-digit is found after
    // trimming; the text then blames surrounding whitespace.
    return QStringLiteral("发票号前后有空白，按发票号搜索时找不到");
}

Status addUntidyNumbers(const CheckQueries& queries, QVector<Finding>& out) {
    const Result<QVector<NumberCount>> found = queries.untidyNumbers();
    if (!found)
        return found.status();
    for (const NumberCount& n : *found) {
        QString detail = untidyNumberText(n.number);
        // The count is added only when several invoices share the untidy number.
        if (n.count > 1)
            detail += QStringLiteral("（%1张发票）").arg(n.count);
        out << Finding{Kind::UntidyNumber, n.number, detail, invoice(n.number)};
    }
    return Status::success();
}

Status addForeignObjects(const CheckQueries& queries, QVector<Finding>& out) {
    const Result<QVector<schema::ForeignObject>> found = queries.foreignObjects();
    if (!found)
        return found.status();
    for (const schema::ForeignObject& o : *found)
        out << Finding{Kind::ForeignObject, o.name,
                       schema::describe(o) + QStringLiteral("不是本软件建立的，可能在写入数据时删改数据；"
                                                            "有它时程序拒绝打开数据库，请删除它"),
                       Target()};
    return Status::success();
}

Status addTaxNumbers(const Database& db, QVector<Finding>& out) {
    // Buyers are checked first, then sellers. Each target finds the party by id with an empty
    // number, and the first list that fails to load ends the check.
    for (const PartyStore::Kind kind : {PartyStore::Kind::Buyer, PartyStore::Kind::Seller}) {
        const bool buyer = kind == PartyStore::Kind::Buyer;
        const Result<QVector<Party>> parties = PartyStore(db, kind).list();
        if (!parties)
            return parties.status();
        for (const Party& p : *parties) {
            const taxnumber::Problem problem = taxnumber::check(p.taxId);
            if (problem == taxnumber::Problem::None)
                continue;
            // The tax number is shown trimmed, but the problem text is given the number as stored.
            const QString detail = QStringLiteral("%1纳税人识别号“%2”%3")
                                       .arg(buyer ? QStringLiteral("购货单位") : QStringLiteral("销货单位"),
                                            p.taxId.trimmed(), taxnumber::problemText(problem, p.taxId));
            out << Finding{Kind::TaxNumber, p.name, detail,
                           Target{buyer ? Target::What::Buyer : Target::What::Seller, QString(), p.id}};
        }
    }
    return Status::success();
}

// Decimals of a stored number's text ("8.85" → 2, "9" → 0).
int decimalsOf(const QString& numberText) {
    const int point = int(numberText.indexOf(QLatin1Char('.')));
    return point < 0 ? 0 : int(numberText.size()) - point - 1;
}

Status addGoodsPrices(const Database& db, QVector<Finding>& out) {
    const Result<QVector<Goods>> goods = GoodsStore(db).list();
    if (!goods)
        return goods.status();
    for (const Goods& g : *goods) {
        bool withTaxOk = false, netOk = false, rateOk = false;
        const double withTax = hemlun::toNumber(g.priceWithTax, &withTaxOk);
        const double net = hemlun::toNumber(g.priceNet, &netOk);
        const double rate = hemlun::toNumber(g.taxRate, &rateOk);
        // Only prices that can be compared are: a missing one is for the goods window to ask.
        if (!withTaxOk || !netOk || !rateOk || rate + 1.0 == 0.0)
            continue;
        // The net price is compared at its own precision. With 10 including tax at rate 0.13, 10 /
        // 1.13 = 8.8496…, which gives "8.85" against a net of 8.85 and "8.8" against a net of 8.8,
        // so neither is flagged.
        const int decimals = decimalsOf(hemlun::numberText(net));
        const QString expected = hemlun::fixedDecimals(withTax / (1.0 + rate), decimals);
        if (expected == hemlun::fixedDecimals(net, decimals))
            continue;
        out << Finding{Kind::GoodsPrice, g.name,
                       QStringLiteral("不含税单价%1，按含税单价%2和税率%3应为%4")
                           .arg(g.priceNet, g.priceWithTax, g.taxRate, expected),
                       Target{Target::What::Goods, QString(), g.id}};
    }
    return Status::success();
}

} // namespace

// The order of the steps is the order of the findings. A failing step returns its status at once,
// and the findings gathered so far are dropped.
Result<QVector<Finding>> run(const Database& db) {
    const CheckQueries queries(db);
    QVector<Finding> findings;
    // These steps all take the shared queries. The tax number and goods checks below read the
    // database through their own stores instead, and the foreign objects come last.
    for (const auto& step : {addTotals, addOrphans, addRedLetters, addMissingParties, addDates, addRepeats, addUntidyNumbers,
                             addAmounts,
                             addRates, addTolerances}) {
        if (Status s = step(queries, findings); !s)
            return s;
    }
    if (Status s = addTaxNumbers(db, findings); !s)
        return s;
    if (Status s = addGoodsPrices(db, findings); !s)
        return s;
    if (Status s = addForeignObjects(queries, findings); !s)
        return s;
    return findings;
}

} // namespace datacheck
