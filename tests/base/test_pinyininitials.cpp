/*
 * Checks hemlun::pinyinInitials. A Chinese character gives the upper-case initial of its reading.
 * Latin letters, digits and full-width letters stand for themselves, while punctuation and spaces
 * give nothing at all.
 */
#include "base/pinyininitials.h"

#include <QTest>

class TestPinyinInitials : public QObject {
    Q_OBJECT
private slots:
    void initials_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("initials");
        QTest::newRow("common characters") << QStringLiteral("中国建筑") << QStringLiteral("ZGJZ");
        QTest::newRow("first and last of the ordered block") << QStringLiteral("啊座") << QStringLiteral("AZ");
        // One character for each initial letter from B to Z. I, U and V are absent because no
        // reading begins with them.
        QTest::newRow("letter boundaries") << QStringLiteral("芭擦搭蛾发噶哈击喀垃妈拿哦啪期然撒塌挖昔压匝")
                                           << QStringLiteral("BCDEFGHJKLMNOPQRSTWXYZ");
        QTest::newRow("a frequent rarer character") << QStringLiteral("北京鑫达") << QStringLiteral("BJXD");
        QTest::newRow("Latin and digits stand for themselves")
            << QStringLiteral("ABC科技(3号)") << QStringLiteral("ABCKJ3H");
        // Full-width Ａ and Ｂ come out as the plain ASCII letters.
        QTest::newRow("full-width letters") << QStringLiteral("ＡＢ公司") << QStringLiteral("ABGS");
        QTest::newRow("punctuation gives nothing") << QStringLiteral("《》、 ·") << QString();
    }
    void initials() {
        QFETCH(QString, name);
        QFETCH(QString, initials);
        QCOMPARE(hemlun::pinyinInitials(name), initials);
    }
};

QTEST_GUILESS_MAIN(TestPinyinInitials)
#include "test_pinyininitials.moc"
