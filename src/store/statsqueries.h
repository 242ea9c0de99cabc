#pragma once

#include "store/database.h"

class SqlDialect;

#include <QDate>
#include <QString>
#include <QStringList>
#include <QVector>
#include <optional>

// What the statistics are narrowed by; a condition left unset does not narrow.
struct StatsFilter {
    std::optional<QDate> from; // first 开票日期, inclusive
    std::optional<QDate> to;   // last 开票日期, inclusive
    QString seller;            // 销货单位.X_名称, exactly; empty: every seller
    QString kind;              // 票种 (专用发票 or 普通发票, a blank one taken for 专用发票); empty: both
};

// How the goods lines are grouped.
enum class StatsPeriod { Month, Quarter, Year };

// The sums of a group of goods lines, each line's amount read in whole cents (base/storedreading.h)
// before it is added, so every sum is exact, a total is the sum of its rows and 价税合计 is
// 不含税金额 + 税额, as the invoice prints them.
struct StatsSums {
    qint64 invoices = 0;   // distinct invoices (张数)
    qint64 lines = 0;      // goods lines
    qint64 netCents = 0;   // 金额 (不含税金额)
    qint64 taxCents = 0;   // 税额
    qint64 totalCents = 0; // 价税合计: 金额 + 税额
};

struct StatsPeriodRow {
    QString period; // yyyy-MM, yyyy年第N季度 or yyyy年; empty for dates that cannot be read
    QString rate;   // the rate's fraction as read, e.g. 0.13; empty for a rate that cannot be read
    StatsSums sums;
};

// The rows by period and rate, and the number of invoices they hold (an invoice at two rates is in
// two rows but counts once here).
struct StatsPeriodTable {
    QVector<StatsPeriodRow> rows;
    qint64 invoices = 0;
};

struct StatsNamedRow {
    QString name;  // 购货单位 or 商品名称
    QString model; // 规格型号 (goods), 纳税人识别号 (buyers)
    bool unknown = false; // buyers: the invoices whose 购货ID names no buyer
    StatsSums sums;
};

// The sales figures of the issued invoices, summed in SQL over the goods lines.
class StatsQueries {
public:
    explicit StatsQueries(const Database& db) : m_db(db.connection()) {}

    // One row per period of the invoice date as read and rate as read, in that order; the invoices
    // whose date, and the lines whose rate, cannot be read on rows of their own, last. An invoice
    // number held by several invoices counts once, with the first of them.
    Result<StatsPeriodTable> byPeriod(const StatsFilter& filter, StatsPeriod period) const;
    // One row per buyer (by key), largest 价税合计 first; the invoices whose key names no buyer last.
    Result<QVector<StatsNamedRow>> byBuyer(const StatsFilter& filter) const;
    // Under a date range: the invoices with lines left out because their date cannot be read.
    Result<qint64> undatedInvoices(const StatsFilter& filter) const;
    // The voided invoices with lines the filter would hold, which every sum above leaves out.
    Result<qint64> voidedInvoices(const StatsFilter& filter) const;
    // One row per 商品名称 and 规格型号, largest 价税合计 first.
    Result<QVector<StatsNamedRow>> byGoods(const StatsFilter& filter) const;
    // The sellers' names, each once, in name order.
    Result<QStringList> sellerNames() const;

    // The statements byPeriod and byBuyer run and their values, for the benchmark's bare run.
    static QString periodStatement(const SqlDialect& dialect, const StatsFilter& filter, StatsPeriod period,
                                   QVariantList* values);
    static QString buyerStatement(const SqlDialect& dialect, const StatsFilter& filter, QVariantList* values);
    // The WHERE clause over 主信息 h that every sum is taken under (voided invoices left out), for
    // the views that sum the lines otherwise.
    static QString invoicesWhere(const SqlDialect& dialect, const StatsFilter& filter, QVariantList* values);

private:
    QSqlDatabase m_db;
};
