#include "stats/vatreturntable.h"

#include "base/storedreading.h"
#include "store/invoicekinds.h"
#include "store/vatreturnqueries.h"

#include <QSet>
#include <map>
#include <tuple>

namespace vatreturn {
namespace {

using Kind = StatsTable::Kind;

// What a row of the return stands for, in the order the rows are listed: sellers by number and
// name (the invoices naming no seller last), 专用发票 before 普通发票, the kinds of rate in their
// usual order and the rates from the highest, a rate that cannot be read last.
struct RowKey {
    bool unknownSeller = false;
    QString sellerTaxId, sellerName;
    int invoiceKindOrder = 0;
    QString invoiceKind;
    int rateKindOrder = 0;
    QString rateKind;
    bool unreadableRate = false;
    double negativeRate = 0;
    QString rate;

    auto tied() const {
        return std::tie(unknownSeller, sellerTaxId, sellerName, invoiceKindOrder, invoiceKind, rateKindOrder,
                        unreadableRate, negativeRate, rate);
    }
    bool operator<(const RowKey& other) const { return tied() < other.tied(); }
};

// Sums whose 张数 count each invoice once, however many of its parts they hold.
struct Sums {
    QSet<qint64> invoices;
    StatsSums sums;

    void add(qint64 invoice, const StatsSums& s) {
        invoices.insert(invoice);
        sums.lines += s.lines;
        sums.netCents += s.netCents;
        sums.taxCents += s.taxCents;
        sums.totalCents += s.totalCents;
    }
};

// Normal and red-letter invoices apart, and the two together.
struct Sides {
    Sums normal, red, net;

    void add(const VatReturnPart& p) {
        (p.redLetter ? red : normal).add(p.invoiceId, p.sums);
        net.add(p.invoiceId, p.sums);
    }
    QVector<QVariant> cells() const {
        QVector<QVariant> cells;
        for (const Sums* s : {&normal, &red, &net})
            cells << QVariant(qint64(s->invoices.size())) << QVariant(s->sums.netCents)
                  << QVariant(s->sums.taxCents) << QVariant(s->sums.totalCents);
        return cells;
    }
};

int orderIn(const QStringList& list, const QString& value) {
    const int i = list.indexOf(value);
    return i < 0 ? int(list.size()) : i;
}

RowKey keyOf(const VatReturnPart& p) {
    RowKey k;
    k.unknownSeller = p.unknownSeller;
    k.sellerTaxId = p.unknownSeller ? QString() : p.sellerTaxId;
    k.sellerName = p.unknownSeller ? QStringLiteral("销货单位不存在") : p.sellerName;
    // Invoices stored before invoices had a kind are special ones.
    k.invoiceKind = p.invoiceKind.trimmed().isEmpty() ? invoicekinds::special() : p.invoiceKind.trimmed();
    k.invoiceKindOrder = orderIn(invoicekinds::invoiceKinds(), k.invoiceKind);
    // A line without a kind of its own (or with one no return knows) is taken as its rate implies.
    const QString stored = p.rateKind.trimmed();
    k.rateKind = invoicekinds::rateKinds().contains(stored) ? stored : invoicekinds::derivedRateKind(p.rate);
    k.rateKindOrder = orderIn(invoicekinds::rateKinds(), k.rateKind);
    bool readable = false;
    const double rate = p.rate.toDouble(&readable);
    k.unreadableRate = p.rate.isEmpty() || !readable;
    k.negativeRate = k.unreadableRate ? 0 : -rate;
    k.rate = k.unreadableRate ? QString() : p.rate;
    return k;
}

} // namespace

Result<StatsTable> compute(const Database& db, const StatsFilter& filter) {
    const Result<QVector<VatReturnPart>> parts = VatReturnQueries(db).parts(filter);
    if (!parts)
        return parts.status();

    std::map<RowKey, Sides> rows;
    std::map<std::pair<QString, QString>, Sides> sellers;
    Sides total;
    for (const VatReturnPart& p : *parts) {
        const RowKey key = keyOf(p);
        rows[key].add(p);
        sellers[{key.sellerTaxId, key.sellerName}].add(p);
        total.add(p);
    }

    StatsTable t;
    t.grouping = StatsGrouping::VatReturn;
    for (const char* heading : {"纳税人识别号", "销货单位", "票种", "税率类型", "税率"})
        t.columns << StatsTable::Column{QString::fromUtf8(heading), Kind::Text};
    for (const char* side : {"正常", "红字", "合计"}) {
        const QString s = QString::fromUtf8(side);
        t.columns << StatsTable::Column{s + QStringLiteral("张数"), Kind::Count}
                  << StatsTable::Column{s + QStringLiteral("金额"), Kind::Cents}
                  << StatsTable::Column{s + QStringLiteral("税额"), Kind::Cents}
                  << StatsTable::Column{s + QStringLiteral("价税合计"), Kind::Cents};
    }
    // A seller's rows end in its 小计 when the folder holds several sellers' invoices.
    const bool subtotals = sellers.size() > 1;
    for (auto it = rows.begin(); it != rows.end(); ++it) {
        const RowKey& k = it->first;
        const QString rate = k.unreadableRate ? QStringLiteral("税率无法识别") : hemlun::ratePercent(k.rate);
        t.rows << (QVector<QVariant>{k.sellerTaxId, k.sellerName, k.invoiceKind, k.rateKind, rate} +
                   it->second.cells());
        const auto next = std::next(it);
        const bool lastOfSeller = next == rows.end() || next->first.sellerTaxId != k.sellerTaxId ||
                                  next->first.sellerName != k.sellerName;
        if (subtotals && lastOfSeller) {
            t.subtotalRows << int(t.rows.size());
            t.rows << (QVector<QVariant>{k.sellerTaxId, k.sellerName, QStringLiteral("小计"), QString(),
                                         QString()} +
                       sellers[{k.sellerTaxId, k.sellerName}].cells());
        }
    }
    t.rows << (QVector<QVariant>{QStringLiteral("合计"), QString(), QString(), QString(), QString()} +
               total.cells());
    if (Status s = statstable::addLeftOutNote(StatsQueries(db), filter, t); !s)
        return s;
    return t;
}

} // namespace vatreturn
