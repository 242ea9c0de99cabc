// The default style sheet draws with the desktop's palette, so a dark theme gives dark fields with
// light text instead of white boxes.
#include "shell/stylesheet.h"

#include <QApplication>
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
};

QTEST_MAIN(TestStyleSheet)
#include "test_stylesheet.moc"
