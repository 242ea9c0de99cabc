#include "users/singleinstance.h"
#include "users/versioncheck.h"

#include <QSignalSpy>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTest>

// A one-shot web server that answers any request with `body`.
class TinyServer : public QTcpServer {
public:
    explicit TinyServer(QByteArray body) : m_body(std::move(body)) {
        connect(this, &QTcpServer::newConnection, this, [this] {
            QTcpSocket* socket = nextPendingConnection();
            connect(socket, &QTcpSocket::readyRead, socket, [this, socket] {
                socket->readAll();
                socket->write("HTTP/1.0 200 OK\r\nContent-Type: text/plain\r\nContent-Length: " +
                              QByteArray::number(m_body.size()) + "\r\n\r\n" + m_body);
                socket->disconnectFromHost();
            });
        });
    }

private:
    QByteArray m_body;
};

class TestStartupGuards : public QObject {
    Q_OBJECT

private slots:
    void oneProgramPerDataFolder() {
        QTemporaryDir folder;
        QTemporaryDir other;
        auto first = std::make_unique<SingleInstance>(folder.path());
        QVERIFY(first->acquire());
        SingleInstance second(folder.path());
        QVERIFY(!second.acquire());
        SingleInstance elsewhere(other.path());
        QVERIFY(elsewhere.acquire());
        first.reset();
        SingleInstance third(folder.path());
        QVERIFY(third.acquire());
    }

    void versionCheck_data() {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("expected");
        QTest::newRow("no address") << QStringLiteral("none") << QString();
        QTest::newRow("nobody listening") << QStringLiteral("closed") << QString();
        QTest::newRow("served") << QStringLiteral("served") << QStringLiteral("1.1");
    }
    void versionCheck() {
        QFETCH(QString, kind);
        QFETCH(QString, expected);
        TinyServer server("1.1\r\n");
        QUrl url;
        if (kind == QLatin1String("served")) {
            QVERIFY(server.listen(QHostAddress::LocalHost));
            url = QUrl(QStringLiteral("http://127.0.0.1:%1/version.txt").arg(server.serverPort()));
        } else if (kind == QLatin1String("closed")) {
            QVERIFY(server.listen(QHostAddress::LocalHost));
            const quint16 port = server.serverPort();
            server.close();
            url = QUrl(QStringLiteral("http://127.0.0.1:%1/version.txt").arg(port));
        }
        VersionCheck check;
        check.setTimeout(2000);
        QSignalSpy done(&check, &VersionCheck::finished);
        check.start(url);
        QVERIFY(done.wait(5000));
        QCOMPARE(done.first().first().toString(), expected);
    }
};

QTEST_MAIN(TestStartupGuards)
#include "test_startupguards.moc"
