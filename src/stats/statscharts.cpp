#include "stats/statscharts.h"

#include <QAbstractBarSeries>
#include <QApplication>
#include <QBarCategoryAxis>
#include <QBarSet>
#include <QChart>
#include <QHorizontalBarSeries>
#include <QHorizontalStackedBarSeries>
#include <QLegend>
#include <QLineSeries>
#include <QMap>
#include <QPen>
#include <QStackedBarSeries>
#include <QValueAxis>
#include <algorithm>
#include <cmath>

namespace statscharts {
namespace {

double yuan(const QVariant& cents) {
    return double(cents.toLongLong()) / 100.0;
}

// The columns' colours, one per tax rate, and the 价税合计 line's, which none of them shares: the
// chart theme would give the line the colour of the second rate.
const QList<QColor>& rateColours() {
    static const QList<QColor> colours = {QColor(0x2f, 0x7e, 0xd8), QColor(0x8b, 0xbc, 0x21),
                                          QColor(0xf2, 0x8f, 0x43), QColor(0x7b, 0x5e, 0xa7),
                                          QColor(0x1a, 0xad, 0xce), QColor(0xe4, 0xd3, 0x54),
                                          QColor(0x9e, 0x9e, 0x9e), QColor(0x49, 0x2f, 0x10)};
    return colours;
}
const QColor kTotalLineColour(0xc0, 0x1c, 0x28);

// How many buyers or goods the bar chart shows: more would not leave their names room to be read.
constexpr int kChartedNames = 10;

// The chart's texts in the program's face, so Chinese names show whatever the chart theme picks.
void useProgramFont(QChart* chart) {
    const QFont font = QApplication::font();
    QFont title = font;
    title.setBold(true);
    chart->setTitleFont(title);
    chart->legend()->setFont(font);
    for (QAbstractAxis* axis : chart->axes())
        axis->setLabelsFont(font);
}

// What the value axis measures: the VAT return's chart draws tax, the others amounts.
QString quantityOf(const StatsTable& table) {
    return table.grouping == StatsGrouping::VatReturn ? QStringLiteral("税额") : QStringLiteral("金额");
}

// An axis of `quantity` from `bottom` (at most 0) to `top` (at least 0) with a little room above and
// below.
QValueAxis* amountAxis(double bottom, double top, const QString& quantity) {
    auto* axis = new QValueAxis;
    axis->setLabelFormat(QStringLiteral("%.0f"));
    if (bottom >= 0 && top <= 0)
        top = 1;
    axis->setRange(bottom * 1.05, top * 1.05);
    axis->applyNiceNumbers();
    axis->setTitleText(quantity + QStringLiteral("（元）"));
    return axis;
}

// Large amounts in 万 or 亿 yuan, so the axis reads 1.5 rather than 150000000: every series is
// divided by the unit and the axis set again around what it now shows.
void useReadableUnit(QChart* chart, const QString& quantity) {
    QValueAxis* axis = nullptr;
    for (QAbstractAxis* a : chart->axes())
        if (auto* values = qobject_cast<QValueAxis*>(a))
            axis = values;
    if (!axis)
        return;
    const double largest = std::max(std::abs(axis->min()), std::abs(axis->max()));
    const auto [unit, name] = largest >= 1e8   ? std::pair{1e8, QStringLiteral("亿元")}
                              : largest >= 1e4 ? std::pair{1e4, QStringLiteral("万元")}
                                               : std::pair{1.0, QString()};
    if (name.isEmpty())
        return;
    for (QAbstractSeries* series : chart->series()) {
        if (auto* bars = qobject_cast<QAbstractBarSeries*>(series)) {
            for (QBarSet* set : bars->barSets())
                for (int i = 0; i < set->count(); ++i)
                    set->replace(i, set->at(i) / unit);
        } else if (auto* line = qobject_cast<QLineSeries*>(series)) {
            QList<QPointF> points = line->points();
            for (QPointF& p : points)
                p.setY(p.y() / unit);
            line->replace(points);
        }
    }
    axis->setRange(axis->min() / unit, axis->max() / unit);
    axis->applyNiceNumbers();
    axis->setLabelFormat(QStringLiteral("%.10g"));
    axis->setTitleText(QStringLiteral("%1（%2）").arg(quantity, name));
}

QChart* periodChart(const StatsTable& table) {
    constexpr int kPeriod = 0, kRate = 1, kNet = 3, kTotal = 5;
    QStringList periods;
    QMap<double, QString> rates; // in the order of the rate's value
    for (int r = 0; r + 1 < table.rows.size(); ++r) {
        const QVector<QVariant>& row = table.rows.at(r);
        if (!periods.contains(row.at(kPeriod).toString()))
            periods << row.at(kPeriod).toString();
        // "13%" by its value; a rate that cannot be read after every rate.
        const QString rate = row.at(kRate).toString();
        bool readable = false;
        const double value = QString(rate).remove(QLatin1Char('%')).toDouble(&readable);
        rates.insert(readable ? value : 1e9, rate);
    }
    auto* columns = new QStackedBarSeries;
    QMap<QString, QBarSet*> sets;
    for (const QString& rate : rates) {
        auto* set = new QBarSet(QStringLiteral("税率 %1").arg(rate));
        set->setColor(rateColours().at(int(sets.size()) % rateColours().size()));
        set->setBorderColor(set->color());
        for (int i = 0; i < periods.size(); ++i)
            set->append(0.0);
        sets.insert(rate, set);
        columns->append(set);
    }
    // The columns stack their positive and their negative parts apart (a month of credit notes
    // goes below 0), so the axis spans both stacks and the line.
    QVector<double> totals(periods.size(), 0.0), above(periods.size(), 0.0), below(periods.size(), 0.0);
    for (int r = 0; r + 1 < table.rows.size(); ++r) {
        const QVector<QVariant>& row = table.rows.at(r);
        const int i = int(periods.indexOf(row.at(kPeriod).toString()));
        const double net = yuan(row.at(kNet));
        sets.value(row.at(kRate).toString())->replace(i, net);
        (net >= 0 ? above : below)[i] += net;
        totals[i] += yuan(row.at(kTotal));
    }
    double bottom = 0, top = 0;
    for (int i = 0; i < periods.size(); ++i) {
        bottom = std::min({bottom, below.at(i), totals.at(i)});
        top = std::max({top, above.at(i), totals.at(i)});
    }
    auto* line = new QLineSeries;
    line->setName(QStringLiteral("价税合计"));
    line->setPen(QPen(kTotalLineColour, 2.5));
    line->setPointsVisible(true);
    for (int i = 0; i < totals.size(); ++i)
        line->append(i, totals.at(i));

    auto* chart = new QChart;
    chart->setTitle(QStringLiteral("不含税金额（按税率）与价税合计"));
    chart->addSeries(columns);
    chart->addSeries(line);
    auto* categories = new QBarCategoryAxis;
    categories->append(periods);
    // Past a year of months the names stand upright, so that each is shown whole.
    if (periods.size() > 12) {
        categories->setLabelsAngle(-90);
        categories->setTruncateLabels(false);
    }
    chart->addAxis(categories, Qt::AlignBottom);
    QValueAxis* amounts = amountAxis(bottom, top, quantityOf(table));
    chart->addAxis(amounts, Qt::AlignLeft);
    for (QAbstractSeries* series : chart->series()) {
        series->attachAxis(categories);
        series->attachAxis(amounts);
    }
    return chart;
}

QChart* namedChart(const StatsTable& table) {
    const bool goods = table.grouping == StatsGrouping::Goods;
    const int totalColumn = int(table.columns.size()) - 2; // 价税合计, before 占比
    auto* set = new QBarSet(QStringLiteral("价税合计"));
    QStringList names;
    double bottom = 0, top = 0;
    // The largest ones (其他 comes after the top twenty, 合计 last); largest at the top, for a
    // horizontal bar chart draws its first category at the bottom.
    static_assert(kChartedNames <= statstable::kTopRows);
    for (int r = std::min(int(table.rows.size()) - 1, kChartedNames) - 1; r >= 0; --r) {
        const QVector<QVariant>& row = table.rows.at(r);
        QString name = row.at(0).toString();
        if (goods && !row.at(1).toString().isEmpty())
            name += QLatin1Char(' ') + row.at(1).toString();
        // Category names must differ; a repeated name gets an invisible mark of its place.
        while (names.contains(name))
            name += QChar(0x200B);
        names << name;
        set->append(yuan(row.at(totalColumn)));
        bottom = std::min(bottom, yuan(row.at(totalColumn)));
        top = std::max(top, yuan(row.at(totalColumn)));
    }
    auto* bars = new QHorizontalBarSeries;
    bars->append(set);
    auto* chart = new QChart;
    chart->setTitle(
        (goods ? QStringLiteral("商品价税合计（前%1名）") : QStringLiteral("购货单位价税合计（前%1名）"))
            .arg(kChartedNames));
    chart->addSeries(bars);
    auto* categories = new QBarCategoryAxis;
    categories->append(names);
    chart->addAxis(categories, Qt::AlignLeft);
    QValueAxis* amounts = amountAxis(bottom, top, quantityOf(table));
    chart->addAxis(amounts, Qt::AlignBottom);
    bars->attachAxis(categories);
    bars->attachAxis(amounts);
    chart->legend()->hide();
    chart->setMargins(QMargins(4, 4, 4, 4));
    return chart;
}

// The return's rows (小计 and 合计 left out) as bars of 税额, normal above 0 and red-letter below, so
// the netted tax of each kind of rate reads off the gap between them.
QChart* vatReturnChart(const StatsTable& table) {
    constexpr int kSeller = 1, kInvoiceKind = 2, kRateKind = 3, kRate = 4, kNormalTax = 7, kRedTax = 11;
    auto* normal = new QBarSet(QStringLiteral("正常税额"));
    auto* red = new QBarSet(QStringLiteral("红字税额"));
    normal->setColor(rateColours().at(0));
    red->setColor(kTotalLineColour);
    // Several sellers' rows (each seller's end in a 小计) are told apart by the seller's name.
    const bool severalSellers =
        std::any_of(table.rows.begin(), table.rows.end(), [](const QVector<QVariant>& row) {
            return row.at(kInvoiceKind).toString() == QStringLiteral("小计");
        });
    QStringList names;
    double bottom = 0, top = 0;
    // The first rows but the 小计 and 合计 (whose 税率 is empty); a horizontal bar chart draws its
    // first category at the bottom, so they are added from the last.
    QVector<int> charted;
    for (int r = 0; r + 1 < table.rows.size() && charted.size() < kChartedNames; ++r) {
        if (!table.rows.at(r).at(kRate).toString().isEmpty())
            charted.prepend(r);
    }
    for (const int r : charted) {
        const QVector<QVariant>& row = table.rows.at(r);
        QString name = row.at(kInvoiceKind).toString().left(2) + QLatin1Char(' ') +
                       row.at(kRateKind).toString() + QLatin1Char(' ') + row.at(kRate).toString();
        if (severalSellers)
            name = row.at(kSeller).toString() + QLatin1Char(' ') + name;
        while (names.contains(name))
            name += QChar(0x200B);
        names << name;
        normal->append(yuan(row.at(kNormalTax)));
        red->append(yuan(row.at(kRedTax)));
        bottom = std::min(bottom, yuan(row.at(kRedTax)));
        top = std::max(top, yuan(row.at(kNormalTax)));
    }
    auto* bars = new QHorizontalStackedBarSeries;
    bars->append(normal);
    bars->append(red);
    auto* chart = new QChart;
    chart->setTitle(QStringLiteral("各税率税额（正常与红字）"));
    chart->addSeries(bars);
    auto* categories = new QBarCategoryAxis;
    categories->append(names);
    chart->addAxis(categories, Qt::AlignLeft);
    QValueAxis* amounts = amountAxis(bottom, top, quantityOf(table));
    chart->addAxis(amounts, Qt::AlignBottom);
    bars->attachAxis(categories);
    bars->attachAxis(amounts);
    chart->setMargins(QMargins(4, 4, 4, 4));
    return chart;
}

} // namespace

QChart* chartOf(const StatsTable& table) {
    const bool named = table.grouping == StatsGrouping::Buyer || table.grouping == StatsGrouping::Goods ||
                       table.grouping == StatsGrouping::VatReturn;
    QChart* chart = table.grouping == StatsGrouping::VatReturn ? vatReturnChart(table)
                    : named                                    ? namedChart(table)
                                                               : periodChart(table);
    useReadableUnit(chart, quantityOf(table));
    useProgramFont(chart);
    if (named) {
        // Ten names one above the other, each whole: in the program's size they would not fit,
        // and a long name would end in "…".
        QAbstractAxis* names = chart->axes(Qt::Vertical).constFirst();
        QFont small = QApplication::font();
        small.setPointSizeF(small.pointSizeF() * 0.8);
        names->setLabelsFont(small);
        names->setTruncateLabels(false);
    }
    return chart;
}

} // namespace statscharts
