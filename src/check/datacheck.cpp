#include "check/datacheck.h"

#include "base/datetext.h"
#include "base/numbertext.h"
#include "check/taxnumber.h"
#include "pricing/numberrules.h"
#include "store/checkqueries.h"
#include "store/goodsstore.h"
#include "store/partystore.h"

#include <array>

namespace datacheck {

QString centsText(qint64 cents) {
    // Whole numbers all the way, so that a twelve-digit amount keeps its cents.
    const bool negative = cents < 0;
    const quint64 magnitude = negative ? quint64(0) - quint64(cents) : quint64(cents);
    return (negative ? QStringLiteral("-") : QString()) + QString::number(magnitude / 100) +
           QLatin1Char('.') + QStringLiteral("%1").arg(magnitude % 100, 2, 10, QLatin1Char('0'));
}

namespace {

Target invoice(const QString& number) {
    return Target{Target::What::Invoice, number, 0};
}

Status addTotals(const CheckQueries& queries, QVector<Finding>& out) {
    const Result<QVector<TotalsMismatch>> found = queries.totalsMismatches();
    if (!found)
        return found.status();
    static const std::array<QString, 3> names = {QStringLiteral("不含税总额"), QStringLiteral("总税额"),
                                                 QStringLiteral("总金额")};
    for (const TotalsMismatch& m : *found) {
        QStringList parts;
        for (int i = 0; i < 3; ++i) {
            if (m.storedCents[i] != m.lineCents[i])
                parts << QStringLiteral("%1%2，明细合计%3")
                             .arg(names[i], centsText(m.storedCents[i]), centsText(m.lineCents[i]));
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
        const QString detail = n.number.isEmpty() ? QStringLiteral("%1行商品明细没有发票号")
                                                  : QStringLiteral("%1行商品明细没有对应的发票");
        out << Finding{Kind::OrphanLines, n.number, detail.arg(n.count), Target()};
    }
    const Result<QVector<NumberCount>> ciphers = queries.orphanCipherRows();
    if (!ciphers)
        return ciphers.status();
    for (const NumberCount& n : *ciphers) {
        const QString detail = n.count == 1 ? QStringLiteral("密码区没有对应的发票")
                                            : QStringLiteral("%1行密码区没有对应的发票").arg(n.count);
        out << Finding{Kind::OrphanCipher, n.number, detail, Target()};
    }
    return Status::success();
}

Status addMissingParties(const CheckQueries& queries, QVector<Finding>& out) {
    const Result<QVector<PartyReference>> found = queries.missingParties();
    if (!found)
        return found.status();
    const auto detail = [](const QString& key, const QString& column, const QString& party) {
        return key.trimmed().isEmpty() ? QStringLiteral("未指定%1").arg(party)
                                       : QStringLiteral("%1“%2”没有对应的%3").arg(column, key, party);
    };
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
    for (const StoredDate& d : *found) {
        if (hemlun::parseInvoiceDate(d.date).isValid())
            continue;
        const QString detail = d.date.trimmed().isEmpty()
                                   ? QStringLiteral("开票日期为空")
                                   : QStringLiteral("开票日期“%1”无法识别为日期").arg(d.date);
        out << Finding{Kind::UnreadableDate, d.number, detail, invoice(d.number)};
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
    for (const PartyStore::Kind kind : {PartyStore::Kind::Buyer, PartyStore::Kind::Seller}) {
        const bool buyer = kind == PartyStore::Kind::Buyer;
        const Result<QVector<Party>> parties = PartyStore(db, kind).list();
        if (!parties)
            return parties.status();
        for (const Party& p : *parties) {
            const taxnumber::Problem problem = taxnumber::check(p.taxId);
            if (problem == taxnumber::Problem::None)
                continue;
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

Result<QVector<Finding>> run(const Database& db) {
    const CheckQueries queries(db);
    QVector<Finding> findings;
    for (const auto& step : {addTotals, addOrphans, addMissingParties, addDates, addRepeats}) {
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
