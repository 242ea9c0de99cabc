#include "../support/testdatabase.h"
#include "store/changewatch.h"
#include "store/database.h"
#include "store/goodsstore.h"
#include "store/transaction.h"

#include <QSignalSpy>
#include <QTest>

// A window hears of changes made elsewhere (another workstation, a command beside it) within two
// seconds, and not of its own writes nor of a write that was undone.
class TestChangeWatch : public QObject {
    Q_OBJECT

    QTemporaryDir m_dir;
    int m_made = 0;

    static Goods goodsNamed(const QString& name) {
        Goods g;
        g.name = name;
        g.unit = QStringLiteral("个");
        g.taxRate = QStringLiteral("0.13");
        return g;
    }

private slots:
    void othersCommitsAreToldOwnAndUndoneAreNot_data() {
        QTest::addColumn<QString>("writer");
        QTest::addColumn<bool>("commits");
        QTest::addColumn<bool>("told");
        QTest::newRow("another connection") << "other" << true << true;
        QTest::newRow("another connection, undone") << "other" << false << false;
        QTest::newRow("the watched connection") << "same" << true << false;
    }
    void othersCommitsAreToldOwnAndUndoneAreNot() {
        QFETCH(QString, writer);
        QFETCH(bool, commits);
        QFETCH(bool, told);
        const ConnectionDescription d = testDatabase(m_dir, QStringLiteral("w%1.mdb").arg(++m_made));
        auto window = Database::open(d);
        QVERIFY2(window.ok(), qPrintable(window.error()));
        auto other = Database::open(d);
        QVERIFY2(other.ok(), qPrintable(other.error()));
        ChangeWatch watch(**window);
        QSignalSpy changed(&watch, &ChangeWatch::changedElsewhere);

        const Database& writing = writer == QLatin1String("same") ? **window : **other;
        {
            Transaction t(writing.connection(), Transaction::Mode::Write);
            QVERIFY(GoodsStore(writing).insert(goodsNamed(QStringLiteral("螺丝"))).ok());
            if (commits)
                QVERIFY(t.commit().ok());
        }
        if (told) {
            QTRY_COMPARE_WITH_TIMEOUT(changed.count(), 1, 2000);
        } else {
            // A commit of the watched connection reaches it with the commit's answer: one look
            // now sees all it ever will.
            watch.look();
            QCOMPARE(changed.count(), 0);
        }
        // Either way, what another connection commits next is told.
        QVERIFY(GoodsStore(**other).insert(goodsNamed(QStringLiteral("垫圈"))).ok());
        QTRY_COMPARE_WITH_TIMEOUT(changed.count(), told ? 2 : 1, 2000);
    }
};

QTEST_GUILESS_MAIN(TestChangeWatch)
#include "test_changewatch.moc"
