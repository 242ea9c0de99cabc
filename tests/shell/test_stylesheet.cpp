// The default style sheet draws with the desktop's palette, so a dark theme gives dark fields with
// light text instead of white boxes.
#include "shell/stylesheet.h"

#include <QApplication>
#include <algorithm>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

class TestStyleSheet : public QObject {
    Q_OBJECT
private slots:
    void darkPaletteGivesDarkFields() {
        QTemporaryDir home;
        QVERIFY(QDir(home.path()).mkdir(QStringLiteral("She")));
        QVERIFY(QFile::copy(QStringLiteral(":/seed/She/skinh.she"), home.filePath(QStringLiteral("She/skinh.she"))));
        QPalette dark;
        dark.setColor(QPalette::Window, QColor(0x20, 0x20, 0x20));
        dark.setColor(QPalette::Base, QColor(0x2a, 0x2a, 0x2a));
        dark.setColor(QPalette::AlternateBase, QColor(0x33, 0x33, 0x33));
        dark.setColor(QPalette::Button, QColor(0x30, 0x30, 0x30));
        for (auto role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText})
            dark.setColor(role, QColor(0xee, 0xee, 0xee));
        QApplication::setPalette(dark);
        QVERIFY(applyStyleSheet(*qApp, home.path()));

        QLineEdit field(QStringLiteral("发票号"));
        QPushButton button(QStringLiteral("保存发票"));
        for (QWidget* w : {static_cast<QWidget*>(&field), static_cast<QWidget*>(&button)}) {
            w->resize(160, 30);
            const QImage shot = w->grab().toImage();
            // A point inside the border, left of the text.
            const QColor inside = shot.pixelColor(shot.width() - 6, shot.height() / 2);
            QVERIFY2(inside.lightness() < 80, qPrintable(w->metaObject()->className() + QStringLiteral(" ") + inside.name()));
        }
        QApplication::setPalette(QPalette());
        qApp->setStyleSheet(QString());
    }

    // A button that cannot be pressed looks so: its caption is drawn in another colour than an
    // enabled one's (the sheet's text colour would otherwise hide the difference).
    void aDisabledButtonLooksDisabled() {
        QTemporaryDir home;
        QVERIFY(QDir(home.path()).mkdir(QStringLiteral("She")));
        QVERIFY(QFile::copy(QStringLiteral(":/seed/She/skinh.she"), home.filePath(QStringLiteral("She/skinh.she"))));
        QVERIFY(applyStyleSheet(*qApp, home.path()));
        const auto darkest = [](QPushButton& b) {
            b.resize(160, 30);
            const QImage shot = b.grab().toImage();
            int lightness = 255;
            for (int y = 8; y < shot.height() - 8; ++y)
                for (int x = 8; x < shot.width() - 8; ++x)
                    lightness = std::min(lightness, shot.pixelColor(x, y).lightness());
            return lightness;
        };
        QPushButton enabled(QStringLiteral("作废发票"));
        QPushButton disabled(QStringLiteral("作废发票"));
        disabled.setEnabled(false);
        QVERIFY2(darkest(disabled) > darkest(enabled) + 40,
                 qPrintable(QStringLiteral("%1 %2").arg(darkest(disabled)).arg(darkest(enabled))));
        qApp->setStyleSheet(QString());
    }
};

QTEST_MAIN(TestStyleSheet)
#include "test_stylesheet.moc"
