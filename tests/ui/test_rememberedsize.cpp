// A window opens no larger than its screen: neither at the size it had when last closed nor at its
// own first size, which on a small screen at a high scale factor is larger than the room there is.
#include "ui/rememberedsize.h"

#include <QApplication>
#include <QScreen>
#include <QSettings>
#include <QTemporaryDir>
#include <QWidget>
#include <QtTest>

class TestRememberedSize : public QObject {
    Q_OBJECT

private slots:
    void aWindowOpensOnItsScreen_data() {
        QTest::addColumn<QSize>("first");
        QTest::addColumn<QSize>("saved"); // invalid: nothing saved yet
        QTest::addColumn<QSize>("opened"); // invalid: the screen's available size
        QTest::newRow("first size larger than the screen") << QSize(4000, 3000) << QSize() << QSize();
        QTest::newRow("first size that fits") << QSize(400, 300) << QSize() << QSize(400, 300);
        QTest::newRow("saved size that fits") << QSize(4000, 3000) << QSize(500, 350) << QSize(500, 350);
        QTest::newRow("saved on a larger screen") << QSize(400, 300) << QSize(5000, 4000) << QSize();
    }
    void aWindowOpensOnItsScreen() {
        QFETCH(QSize, first);
        QFETCH(QSize, saved);
        QFETCH(QSize, opened);
        QTemporaryDir dir;
        const QString ini = dir.filePath(QStringLiteral("hemlun.ini"));
        if (saved.isValid())
            QSettings(ini, QSettings::IniFormat).setValue(QStringLiteral("window/size"), saved);
        QWidget window;
        window.resize(first);
        RememberedSize::attach(&window, ini, QStringLiteral("window/size"));
        const QSize room = window.screen()->availableSize();
        QCOMPARE(window.size(), opened.isValid() ? opened : room);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        window.close();
        QCOMPARE(QSettings(ini, QSettings::IniFormat).value(QStringLiteral("window/size")).toSize(),
                 opened.isValid() ? opened : room);
    }
};

QTEST_MAIN(TestRememberedSize)
#include "test_rememberedsize.moc"
