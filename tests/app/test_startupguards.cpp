/*
 * Checks two start-up guards with scripted dialogs: the lock that lets one program at a time claim
 * a data folder, and the version check that fetches a short text over HTTP. The lock tests put
 * SingleInstance objects on temporary folders, seed hemlun.lock with chosen bytes, a pipe or an
 * impossible process id, and check which outcome acquire() gives and which dialog
 * claimDataFolder() shows. The version tests point VersionCheck at VersionServer, a local TCP
 * server that answers in one fixed Mode, and read the text its finished signal carries.
 */
#include "app/claimdatafolder.h"
#include "app/versioncheck.h"
#include "ui/scripteddialogs.h"

#include "../support/filebytes.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QPointer>
#include <QSignalSpy>
#include <QSysInfo>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <sys/stat.h>
#include <unistd.h>

// A web server that answers every request in one of a few ways a version server might behave.
class VersionServer : public QTcpServer {
public:
    enum class Mode {
        Body,       // the body at once, with its length
        Flood,      // an endless body announced with a huge length
        FloodNoLen, // an endless body, closed-delimited, no length given
        Trickle,    // a short body one byte at a time, every `interval` ms
        KeepAlive,  // the body at once, with its length, and the connection left open
    };

    // Each new connection becomes the remembered socket, and every chunk of the request that
    // arrives is read, discarded and answered in the server's mode.
    VersionServer(Mode mode, QByteArray body, int interval = 0)
        : m_mode(mode), m_body(std::move(body)), m_interval(interval) {
        connect(this, &QTcpServer::newConnection, this, [this] {
            QTcpSocket* socket = nextPendingConnection();
            m_socket = socket;
            connect(socket, &QTcpSocket::readyRead, socket, [this, socket] {
                socket->readAll();
                answer(socket);
            });
        });
    }

    QUrl url() const { return QUrl(QStringLiteral("http://127.0.0.1:%1/version.txt").arg(serverPort())); }
    // The connection of the last request; null once the client has closed it.
    QTcpSocket* socket() const { return m_socket; }
    // True only while the last connection's socket still exists and is unconnected; before any
    // request, or once the socket object is gone, it is false.
    bool clientClosed() const { return m_socket && m_socket->state() == QAbstractSocket::UnconnectedState; }

private:
    void answer(QTcpSocket* socket) {
        switch (m_mode) {
        case Mode::Body:
            // Body: an HTTP/1.0 reply with its exact length, after which the server itself
            // disconnects once the bytes are written.
            socket->write("HTTP/1.0 200 OK\r\nContent-Type: text/plain\r\nContent-Length: " +
                          QByteArray::number(m_body.size()) + "\r\n\r\n" + m_body);
            socket->disconnectFromHost();
            return;
        case Mode::KeepAlive:
            // KeepAlive: the same reply as HTTP/1.1 and no disconnect, so the connection ends only
            // if the client closes it.
            socket->write("HTTP/1.1 200 OK\r\nContent-Type: text/plain\r\nContent-Length: " +
                          QByteArray::number(m_body.size()) + "\r\n\r\n" + m_body);
            return;
        case Mode::Flood:
        case Mode::FloodNoLen: {
            // Flood announces 4294967296 bytes, which is 2 to the 32nd, and FloodNoLen announces
            // no length, so only the client's size bound can end either.
            socket->write(m_mode == Mode::Flood
                              ? QByteArray("HTTP/1.1 200 OK\r\nContent-Length: 4294967296\r\n\r\n")
                              : QByteArray("HTTP/1.0 200 OK\r\nContent-Type: text/plain\r\n\r\n"));
            const QByteArray chunk(64 * 1024, 'x');
            auto refill = [socket, chunk] {
                // Keeps under 1 MiB queued and runs again after every write the socket reports, so
                // data flows without end until the client leaves the connected state.
                while (socket->state() == QAbstractSocket::ConnectedState && socket->bytesToWrite() < 1 << 20)
                    socket->write(chunk);
            };
            connect(socket, &QTcpSocket::bytesWritten, socket, refill);
            refill();
            return;
        }
        case Mode::Trickle: {
            // The header announces the full length at once, but the body follows one byte per
            // timer tick; the timer is a child of the socket and goes with it.
            socket->write("HTTP/1.0 200 OK\r\nContent-Length: " + QByteArray::number(m_body.size()) +
                          "\r\n\r\n");
            auto* timer = new QTimer(socket);
            connect(timer, &QTimer::timeout, socket, [this, socket, timer] {
                // m_sent counts bytes already sent; after the last byte the timer stops, leaving
                // the connection open.
                if (m_sent < m_body.size())
                    socket->write(m_body.mid(m_sent++, 1));
                else
                    timer->stop();
            });
            timer->start(m_interval);
            return;
        }
        }
    }

    Mode m_mode;
    QByteArray m_body;
    int m_interval;
    int m_sent = 0;
    // Guarded pointer, so it reads as null rather than dangling once the socket object is deleted.
    QPointer<QTcpSocket> m_socket;
};

class TestStartupGuards : public QObject {
    Q_OBJECT

    std::unique_ptr<ScriptedDialogs> m_dialogs;

private slots:
    void init() { m_dialogs = std::make_unique<ScriptedDialogs>(); }
    // Each test must leave finish() with nothing to report before the dialogs are dropped.
    void cleanup() {
        QCOMPARE(m_dialogs->finish(), QString());
        m_dialogs.reset();
    }

    void oneProgramPerDataFolder() {
        QTemporaryDir folder;
        QTemporaryDir other;
        // The first owner is held by a pointer so it can be destroyed mid-test, which must free
        // the folder for the third instance below.
        auto first = std::make_unique<SingleInstance>(folder.path());
        QCOMPARE(first->acquire(), SingleInstance::Outcome::Acquired);
        SingleInstance second(folder.path());
        // A second instance on the same folder is refused, with a single information dialog and no
        // question.
        QVERIFY(!claimDataFolder(second));
        QCOMPARE(m_dialogs->shown().size(), 1);
        QCOMPARE(m_dialogs->shown().first().title, QStringLiteral("系统提示"));
        QCOMPARE(m_dialogs->shown().first().icon, Dialogs::Icon::Information);
        QCOMPARE(m_dialogs->lastText(), QStringLiteral("系统不允许程序运行多次，请关闭后再试。"));
        // The lock is per folder: another folder is acquired while the first is still held.
        SingleInstance elsewhere(other.path());
        QCOMPARE(elsewhere.acquire(), SingleInstance::Outcome::Acquired);
        first.reset();
        SingleInstance third(folder.path());
        QCOMPARE(third.acquire(), SingleInstance::Outcome::Acquired);
    }

    // Lock files whose owner cannot be confirmed alive here: the operator is asked, and the answer
    // decides; never the running-copy refusal for good.
    void unconfirmedLocksAreTheOperatorsCall_data() {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<QString>("reason");
        // Lock lines here are a process id, a name and a host; with a host other than this one,
        // the owner cannot be checked.
        QTest::newRow("another host")
            << QByteArray("4242\nhemlun\nother-office-pc\n")
            << QStringLiteral("锁文件由计算机“other-office-pc”上的程序创建，无法确认它是否仍在运行");
        QTest::newRow("empty") << QByteArray() << QStringLiteral("锁文件的内容无法识别");
        QTest::newRow("garbage") << QByteArray("\xff\xfe not a lock\n", 15)
                                 << QStringLiteral("锁文件的内容无法识别");
    }
    void unconfirmedLocksAreTheOperatorsCall() {
        QFETCH(QByteArray, content);
        QFETCH(QString, reason);
        QTemporaryDir folder;
        const QString lock = folder.filePath(QStringLiteral("hemlun.lock"));
        QVERIFY(filebytes::write(lock, content));

        SingleInstance refused(folder.path());
        // Unconfirmed, not RunningCopy: reason() carries the text the question below quotes.
        QCOMPARE(refused.acquire(), SingleInstance::Outcome::Unconfirmed);
        QCOMPARE(refused.reason(), reason);
        m_dialogs->answerQuestion(false, Dialogs::Default::No); // Enter leaves the lock alone
        QVERIFY(!claimDataFolder(refused));
        QCOMPARE(m_dialogs->shown().size(), 1);
        QCOMPARE(m_dialogs->shown().first().kind, ScriptedDialogs::Kind::Question);
        QCOMPARE(
            m_dialogs->lastText(),
            QStringLiteral("数据文件夹“%1”已被锁定：%2。\n\n如果确定没有其他程序（包括其他电脑上的本软件）"
                           "正在使用这个文件夹，可以解除锁定并继续启动。是否解除锁定？")
                .arg(QDir::toNativeSeparators(folder.path()), reason));
        // Declining leaves the lock's bytes exactly as they were.
        QCOMPARE(filebytes::read(lock), content);

        // Cleared so the checks that follow see only the second attempt's dialogs.
        m_dialogs->clearShown();
        m_dialogs->answerQuestion(true);
        SingleInstance taken(folder.path());
        QVERIFY(claimDataFolder(taken));
        // Taking the lock over rewrites it with this process's id as the first line.
        QVERIFY(filebytes::read(lock).startsWith(
            QByteArray(QByteArray::number(QCoreApplication::applicationPid()) + "\n")));
        // Now really held: the next copy gets the running-copy message.
        SingleInstance next(folder.path());
        // This process is alive, so the same folder now gives the plain refusal instead of a
        // question.
        QCOMPARE(next.acquire(), SingleInstance::Outcome::RunningCopy);
    }

    // A pipe at the lock's place would block a reader for ever: it is never opened, and the
    // operator is asked like for any lock whose owner cannot be confirmed.
    void lockThatIsAPipeIsTheOperatorsCall() {
        QTemporaryDir folder;
        const QString lock = folder.filePath(QStringLiteral("hemlun.lock"));
        // A named pipe with mode 0600 sits where the lock file belongs.
        QCOMPARE(::mkfifo(QFile::encodeName(lock).constData(), 0600), 0);
        m_dialogs->answerQuestion(true);
        SingleInstance instance(folder.path());
        QVERIFY(claimDataFolder(instance));
        QCOMPARE(m_dialogs->shown().size(), 1);
        QVERIFY(m_dialogs->lastText().contains(QStringLiteral("已被锁定：锁文件不是普通文件。")));
        // Once taken over, the lock is a regular file again, and a live one.
        QVERIFY(QFileInfo(lock).isFile());
        SingleInstance next(folder.path());
        QCOMPARE(next.acquire(), SingleInstance::Outcome::RunningCopy);
    }

    void lockOfAnEndedProgramHereIsTakenOverSilently() {
        QTemporaryDir folder;
        // A process id that cannot be running: beyond the kernel's limit.
        QVERIFY(filebytes::write(folder.filePath(QStringLiteral("hemlun.lock")),
                                 "2147483646\nhemlun\n" + QSysInfo::machineHostName().toUtf8() + '\n'));
        SingleInstance instance(folder.path());
        QVERIFY(claimDataFolder(instance));
        QVERIFY(m_dialogs->shown().isEmpty());
    }

    void lockThatCannotBeMadeSaysWhyAndWhere_data() {
        QTest::addColumn<QString>("kind");
        QTest::newRow("folder is a file") << QStringLiteral("file");
        QTest::newRow("read-only folder") << QStringLiteral("read-only");
    }
    void lockThatCannotBeMadeSaysWhyAndWhere() {
        QFETCH(QString, kind);
        QTemporaryDir base;
        QString folder = base.filePath(QStringLiteral("data"));
        QString reason;
        if (kind == QLatin1String("file")) {
            // A plain file where the folder should be; the message reports it as a missing folder.
            QVERIFY(filebytes::write(folder, "not a folder"));
            reason = QStringLiteral("数据文件夹不存在");
        } else {
            if (geteuid() == 0)
                QSKIP("file permissions do not bind the superuser");
            QVERIFY(QDir().mkpath(folder));
            // Read and search only, no write, so no lock file can be created inside.
            QFile::setPermissions(folder, QFile::ReadOwner | QFile::ExeOwner);
            reason = QStringLiteral("数据文件夹是只读的");
        }
        SingleInstance instance(folder);
        QVERIFY(!claimDataFolder(instance));
        // Write permission is restored before the checks, so a failing check below still leaves a
        // folder QTemporaryDir can remove.
        QFile::setPermissions(folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        QCOMPARE(m_dialogs->shown().size(), 1);
        QCOMPARE(m_dialogs->shown().first().icon, Dialogs::Icon::Critical);
        QCOMPARE(m_dialogs->lastText(),
                 QStringLiteral(
                     "无法创建锁文件“%1”：%2。\n请检查数据文件夹是否可写、磁盘是否已满，然后再启动本软件。")
                     .arg(QDir::toNativeSeparators(folder + QStringLiteral("/hemlun.lock")), reason));
    }

    void versionCheck_data() {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("expected");
        QTest::newRow("no address") << QStringLiteral("none") << QString();
        QTest::newRow("not a web address") << QStringLiteral("file") << QString();
        QTest::newRow("nobody listening") << QStringLiteral("closed") << QString();
        QTest::newRow("served") << QStringLiteral("served") << QStringLiteral("1.1");
    }
    void versionCheck() {
        QFETCH(QString, kind);
        QFETCH(QString, expected);
        // Every row builds the server, but it listens only in the closed and served rows.
        VersionServer server(VersionServer::Mode::Body, "1.1\r\n");
        QUrl url;
        if (kind == QLatin1String("file")) {
            // A local file, endless as well, that is not a web address; the check must finish with
            // an empty text.
            url = QUrl(QStringLiteral("file:///dev/zero"));
        } else if (kind != QLatin1String("none")) {
            QVERIFY(server.listen(QHostAddress::LocalHost));
            url = server.url();
            // Closing after listen leaves a port that was just in use with nobody behind it.
            if (kind == QLatin1String("closed"))
                server.close();
        }
        VersionCheck check;
        QSignalSpy done(&check, &VersionCheck::finished);
        check.start(url);
        QVERIFY(done.wait(5000));
        // The served body 1.1 followed by CR LF arrives as 1.1, without the line end.
        QCOMPARE(done.first().first().toString(), expected);
    }

    // An answer longer than a version text is dropped, and the program stops reading it there.
    void answerSizeIsBounded_data() {
        QTest::addColumn<int>("mode");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QString>("expected");
        // A body of exactly kMaxBytes nines is accepted whole; one more nine and the text is
        // empty.
        const QByteArray fits(VersionCheck::kMaxBytes, '9');
        QTest::newRow("exactly the limit")
            << int(VersionServer::Mode::Body) << fits << QString::fromLatin1(fits);
        QTest::newRow("one byte over") << int(VersionServer::Mode::Body) << fits + '9' << QString();
        QTest::newRow("endless, with a length")
            << int(VersionServer::Mode::Flood) << QByteArray() << QString();
        QTest::newRow("endless, no length")
            << int(VersionServer::Mode::FloodNoLen) << QByteArray() << QString();
    }
    void answerSizeIsBounded() {
        QFETCH(int, mode);
        QFETCH(QByteArray, body);
        QFETCH(QString, expected);
        VersionServer server(VersionServer::Mode(mode), body);
        QVERIFY(server.listen(QHostAddress::LocalHost));
        VersionCheck check;
        check.setDeadline(60000); // the size bound alone must end it
        QSignalSpy done(&check, &VersionCheck::finished);
        check.start(server.url());
        // Waiting only as long as the default deadline shows the size bound, not the raised
        // deadline, ended the check.
        QVERIFY(done.wait(VersionCheck::kDeadlineMs));
        QCOMPARE(done.first().first().toString(), expected);
        // The connection is dropped, not drained.
        QTRY_VERIFY(server.clientClosed());
    }

    // A server that answers and keeps the connection open: the check closes it once done, and
    // holds nothing open afterwards.
    void connectionIsClosedOnceAnswered() {
        VersionServer server(VersionServer::Mode::KeepAlive, "1.1\r\n");
        QVERIFY(server.listen(QHostAddress::LocalHost));
        VersionCheck check;
        QSignalSpy done(&check, &VersionCheck::finished);
        check.start(server.url());
        QVERIFY(done.wait(5000));
        QCOMPARE(done.first().first().toString(), QStringLiteral("1.1"));
        // The server never closes a KeepAlive connection, so its closing shows the check closed
        // it.
        QTRY_VERIFY_WITH_TIMEOUT(server.clientClosed(), 2000);
    }

    void slowServerIsCutOffAtTheDeadline() {
        // Twenty body bytes at 300 ms each would take six seconds, far past the 800 ms deadline
        // set below.
        VersionServer server(VersionServer::Mode::Trickle, "1.1-a-slow-answer-xx", 300);
        QVERIFY(server.listen(QHostAddress::LocalHost));
        VersionCheck check;
        check.setDeadline(800);
        QSignalSpy done(&check, &VersionCheck::finished);
        QElapsedTimer clock;
        clock.start();
        check.start(server.url());
        QVERIFY(done.wait(5000));
        QCOMPARE(done.first().first().toString(), QString());
        // Four seconds allows slack over 800 ms yet stays below the six seconds a full read would
        // take.
        QVERIFY2(clock.elapsed() < 4000, qPrintable(QString::number(clock.elapsed())));
        QTRY_VERIFY(server.clientClosed());
    }
};

QTEST_MAIN(TestStartupGuards)
#include "test_startupguards.moc"
