/*
 * Checks hemlun::dateRangeOf and hemlun::presetOf against a fixed today. A preset is looked up by
 * its position in dateRangePresetNames() and cast to DateRangePreset, so the enum's order must
 * match the names' order. The ranges are checked at year edges and in a leap year. presetOf must
 * give back the preset whose range the two dates make exactly, and 自定义 for anything else.
 */
#include "base/daterangepreset.h"

#include <QTest>

class TestDateRangePreset : public QObject {
    Q_OBJECT

private slots:
    void ranges_data() {
        QTest::addColumn<QDate>("today");
        QTest::addColumn<QString>("preset");
        QTest::addColumn<QDate>("first");
        QTest::addColumn<QDate>("last");
        // A today in mid-January makes 上月 and 上季度 reach back into the year before, where a month
        // or quarter computed without the year would go wrong.
        const QDate january(2026, 1, 15);
        QTest::newRow("本月") << january << "本月" << QDate(2026, 1, 1) << QDate(2026, 1, 31);
        QTest::newRow("上月 across a year") << january << "上月" << QDate(2025, 12, 1) << QDate(2025, 12, 31);
        QTest::newRow("本季度") << january << "本季度" << QDate(2026, 1, 1) << QDate(2026, 3, 31);
        QTest::newRow("上季度 across a year")
            << january << "上季度" << QDate(2025, 10, 1) << QDate(2025, 12, 31);
        QTest::newRow("本年") << january << "本年" << QDate(2026, 1, 1) << QDate(2026, 12, 31);
        QTest::newRow("上年") << january << "上年" << QDate(2025, 1, 1) << QDate(2025, 12, 31);
        // A leap year's last day of March, so 上月 has to end on the 29th of February and 本季度 still
        // covers its own last day.
        const QDate leap(2024, 3, 31);
        QTest::newRow("上月 in a leap year") << leap << "上月" << QDate(2024, 2, 1) << QDate(2024, 2, 29);
        QTest::newRow("本季度 on its last day")
            << leap << "本季度" << QDate(2024, 1, 1) << QDate(2024, 3, 31);
        QTest::newRow("上季度 of the fourth")
            << QDate(2026, 12, 31) << "上季度" << QDate(2026, 7, 1) << QDate(2026, 9, 30);
        // 不限 and 自定义 carry no range, and both ends come back as null QDates.
        QTest::newRow("不限") << january << "不限" << QDate() << QDate();
        QTest::newRow("自定义") << january << "自定义" << QDate() << QDate();
    }
    void ranges() {
        QFETCH(QDate, today);
        QFETCH(QString, preset);
        QFETCH(QDate, first);
        QFETCH(QDate, last);
        // indexOf gives -1 for a name that is not in the list, and the QVERIFY below stops the
        // test before DateRangePreset(-1) is built.
        const int index = hemlun::dateRangePresetNames().indexOf(preset);
        QVERIFY(index >= 0);
        const auto range = hemlun::dateRangeOf(hemlun::DateRangePreset(index), today);
        QCOMPARE(range.first, first);
        QCOMPARE(range.second, last);
    }

    void rangeNamesItsPreset_data() {
        QTest::addColumn<QDate>("first");
        QTest::addColumn<QDate>("last");
        QTest::addColumn<QString>("preset");
        QTest::newRow("本月") << QDate(2026, 1, 1) << QDate(2026, 1, 31) << "本月";
        QTest::newRow("上季度") << QDate(2025, 10, 1) << QDate(2025, 12, 31) << "上季度";
        QTest::newRow("本年") << QDate(2026, 1, 1) << QDate(2026, 12, 31) << "本年";
        // One day short of a quarter, and an end before its start, both fall back to 自定义 rather
        // than to the nearest preset.
        QTest::newRow("a day short of 本季度") << QDate(2026, 1, 1) << QDate(2026, 3, 30) << "自定义";
        QTest::newRow("backwards") << QDate(2026, 1, 31) << QDate(2026, 1, 1) << "自定义";
    }
    void rangeNamesItsPreset() {
        QFETCH(QDate, first);
        QFETCH(QDate, last);
        QFETCH(QString, preset);
        // Today is fixed here too, so 上季度 means the fourth quarter of the year before.
        const auto found = hemlun::presetOf(first, last, QDate(2026, 1, 15));
        QCOMPARE(hemlun::dateRangePresetNames().at(int(found)), preset);
    }
};

QTEST_GUILESS_MAIN(TestDateRangePreset)
#include "test_daterangepreset.moc"
