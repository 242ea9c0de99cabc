// The confinement the sheet reader puts itself in before it parses a workbook: whatever a fault in
// a parser makes it try, it can read the workbook and nothing else, and neither write, connect nor
// start anything.

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

class TestSheetSandbox : public QObject {
    Q_OBJECT
private slots:
    void readsTheWorkbookOnly() {
        QTemporaryDir dir;
        const QString workbook = dir.filePath(QStringLiteral("book.xlsx"));
        const QString other = dir.filePath(QStringLiteral("other.txt"));
        for (const QString& path : {workbook, other}) {
            QFile file(path);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write("x");
        }
        QProcess probe;
        probe.start(QStringLiteral(SANDBOX_PROBE), {workbook, other, dir.path()});
        QVERIFY(probe.waitForFinished(30'000));
        QCOMPARE(probe.exitCode(), 0);
        QStringList lines = QString::fromUtf8(probe.readAllStandardOutput()).split(QLatin1Char('\n'));
        lines.removeAll(QString());
        QVERIFY2(!lines.isEmpty() && lines.first().startsWith(QStringLiteral("confined")), qPrintable(lines.join('\n')));
        QVERIFY2(lines.first().contains(QStringLiteral("seccomp")), qPrintable(lines.first()));
        // Without Landlock in the kernel any file may still be read, though never written.
        const bool landlock = lines.first().contains(QStringLiteral("landlock"));
        QCOMPARE(lines.mid(1), (QStringList{QStringLiteral("read workbook allowed"),
                                            landlock ? QStringLiteral("read other file refused")
                                                     : QStringLiteral("read other file allowed"),
                                            QStringLiteral("write workbook refused"),
                                            QStringLiteral("create file refused"),
                                            QStringLiteral("tcp socket refused"),
                                            QStringLiteral("local socket refused"),
                                            QStringLiteral("new process refused"),
                                            QStringLiteral("run program refused")}));
        QVERIFY(!QFile::exists(dir.filePath(QStringLiteral("made"))));
    }
};

QTEST_GUILESS_MAIN(TestSheetSandbox)
#include "test_sheetsandbox.moc"
