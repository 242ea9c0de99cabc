#include "stats/statscharts.h"

#include <QApplication>
#include <QBarCategoryAxis>
#include <QBarSet>
#include <QChart>
#include <QHorizontalBarSeries>
#include <QLegend>
#include <QLineSeries>
#include <QMap>
#include <QStackedBarSeries>
#include <QValueAxis>
#include <algorithm>

namespace statscharts {
namespace {

double yuan(const QVariant& cents) {
    return double(cents.toLongLong()) / 100.0;
}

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

QValueAxis* amountAxis(double top) {
    auto* axis = new QValueAxis;
    axis->setLabelFormat(QStringLiteral("%.0f"));
    axis->setRange(0, top > 0 ? top * 1.05 : 1);
    axis->applyNiceNumbers();
    axis->setTitleText(QStringLiteral("金额（元）"));
    return axis;
}

QChart* periodChart(const StatsTable& table) {
    constexpr int kPeriod = 0, kRate = 1, kNet = 3, kTotal = 5;
    QStringList periods;
    QMap<double, QString> rates; // in the order of the rate's value
    for (int r = 0; r + 1 < table.rows.size(); ++r) {
        const QVector<QVariant>& row = table.rows.at(r);
        if (!periods.contains(row.at(kPeriod).toString()))
            periods << row.at(kPeriod).toString();
        rates.insert(row.at(kRate).toString().toDouble(), row.at(kRate).toString());
    }
    auto* columns = new QStackedBarSeries;
    QMap<QString, QBarSet*> sets;
    for (const QString& rate : rates) {
        auto* set = new QBarSet(QStringLiteral("税率 %1").arg(rate));
        for (int i = 0; i < periods.size(); ++i)
            set->append(0.0);
        sets.insert(rate, set);
        columns->append(set);
    }
    QVector<double> totals(periods.size(), 0.0);
    for (int r = 0; r + 1 < table.rows.size(); ++r) {
        const QVector<QVariant>& row = table.rows.at(r);
        const int i = int(periods.indexOf(row.at(kPeriod).toString()));
        sets.value(row.at(kRate).toString())->replace(i, yuan(row.at(kNet)));
        totals[i] += yuan(row.at(kTotal));
    }
    auto* line = new QLineSeries;
    line->setName(QStringLiteral("价税合计"));
    for (int i = 0; i < totals.size(); ++i)
        line->append(i, totals.at(i));

    auto* chart = new QChart;
    chart->setTitle(QStringLiteral("不含税金额（按税率）与价税合计"));
    chart->addSeries(columns);
    chart->addSeries(line);
    auto* categories = new QBarCategoryAxis;
    categories->append(periods);
    chart->addAxis(categories, Qt::AlignBottom);
    QValueAxis* amounts = amountAxis(totals.isEmpty() ? 0 : *std::max_element(totals.begin(), totals.end()));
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
    double top = 0;
    // Largest at the top: a horizontal bar chart draws its first category at the bottom.
    for (int r = int(table.rows.size()) - 2; r >= 0; --r) {
        const QVector<QVariant>& row = table.rows.at(r);
        QString name = row.at(0).toString();
        if (goods && !row.at(1).toString().isEmpty())
            name += QLatin1Char(' ') + row.at(1).toString();
        // Category names must differ; a repeated name gets an invisible mark of its place.
        while (names.contains(name))
            name += QChar(0x200B);
        names << name;
        set->append(yuan(row.at(totalColumn)));
        top = std::max(top, yuan(row.at(totalColumn)));
    }
    auto* bars = new QHorizontalBarSeries;
    bars->append(set);
    auto* chart = new QChart;
    chart->setTitle(goods ? QStringLiteral("商品价税合计") : QStringLiteral("购货单位价税合计"));
    chart->addSeries(bars);
    auto* categories = new QBarCategoryAxis;
    categories->append(names);
    chart->addAxis(categories, Qt::AlignLeft);
    QValueAxis* amounts = amountAxis(top);
    chart->addAxis(amounts, Qt::AlignBottom);
    bars->attachAxis(categories);
    bars->attachAxis(amounts);
    chart->legend()->hide();
    return chart;
}

} // namespace

QChart* chartOf(const StatsTable& table) {
    QChart* chart = table.grouping == StatsGrouping::Buyer || table.grouping == StatsGrouping::Goods
                        ? namedChart(table)
                        : periodChart(table);
    useProgramFont(chart);
    return chart;
}

} // namespace statscharts
