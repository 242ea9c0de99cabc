// Stopping a worker's statement from another thread, as the window 统计分析 does on 取消.
#include "../support/testdatabase.h"
#include "store/database.h"
#include "store/querystop.h"
#include "store/sqlquery.h"

#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QTest>
#include <atomic>
#include <thread>

class TestQueryStop : public QObject {
    Q_OBJECT

    QTemporaryDir m_home;

private slots:
    // A statement that would count for minutes ends as soon as it is stopped, failing, and the
    // worker knows it was stopped.
    void stopEndsTheRunningStatement() {
        const ConnectionDescription where = testDatabase(m_home, QStringLiteral("DataBase.mdb"));
        QVERIFY(Database::open(where).ok());
        QueryStop stop;
        std::atomic<bool> watching = false;
        Status outcome;
        std::thread worker([&] {
            const auto db = Database::open(where);
            if (!db) {
                outcome = db.status();
                watching = true;
                return;
            }
            stop.watch(db.value()->connection());
            watching = true;
            outcome =
                sql::singleValue(db.value()->connection(),
                                 QStringLiteral("WITH RECURSIVE c(x) AS (SELECT 1 UNION ALL SELECT x + 1 "
                                                "FROM c WHERE x < 10000000000) SELECT count(*) FROM c"))
                    .status();
            stop.release();
        });
        QVERIFY(QTest::qWaitFor([&] { return watching.load(); }, 10000));
        QTest::qWait(100);
        QElapsedTimer stopping;
        stopping.start();
        stop.stop();
        worker.join();
        QVERIFY(stopping.elapsed() < 5000);
        QVERIFY(!outcome.ok());
        // The engine's own words: SQLite's "interrupted", the server's "canceling statement …".
        QVERIFY2(
            outcome.error().contains(testOnServer() ? QStringLiteral("cancel") : QStringLiteral("interrupt")),
            qPrintable(outcome.error()));
        QVERIFY(stop.stopped());
        stop.stop(); // once released, a stop only marks the work as stopped
    }
};

QTEST_MAIN(TestQueryStop)
#include "test_querystop.moc"
