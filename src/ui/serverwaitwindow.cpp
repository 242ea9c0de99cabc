/*
 * Holds the program in a modal window until the database server answers or the operator cancels,
 * so no other window can start a request on the same connection meanwhile. The answered callback
 * is checked whenever the socket becomes readable and every 100 ms, and while the server has not
 * answered, why's text, once non-empty, replaces the waiting message. The dialog's own event loop
 * runs throughout, so the other windows go on painting.
 */
#include "ui/serverwaitwindow.h"

#include "ui/dialogs.h"

#include <QApplication>
#include <QDialog>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QSocketNotifier>
#include <QTimer>
#include <QVBoxLayout>

bool waitForServer(int socket, const std::function<bool()>& answered, const std::function<QString()>& why) {
    QDialog box(QApplication::activeWindow());
    box.setObjectName(QStringLiteral("等待数据库服务器"));
    box.setWindowTitle(kSoftwareHint);
    box.setWindowModality(Qt::ApplicationModal);
    auto* text = new QLabel(QStringLiteral("正在等待数据库服务器…"));
    text->setObjectName(QStringLiteral("等待原因"));
    auto* busy = new QProgressBar;
    // A range of 0 to 0 makes the bar show a busy indicator, not a percentage.
    busy->setRange(0, 0);
    busy->setTextVisible(false);
    auto* cancel = new QPushButton(QStringLiteral("取消"));
    cancel->setObjectName(QStringLiteral("取消"));
    auto* layout = new QVBoxLayout(&box);
    layout->addWidget(text);
    layout->addWidget(busy);
    layout->addWidget(cancel, 0, Qt::AlignRight);
    QObject::connect(cancel, &QPushButton::clicked, &box, &QDialog::reject);

    // Accepting ends exec with true; otherwise only the shown reason changes.
    const auto look = [&] {
        if (answered())
            box.accept();
        else if (const QString known = why(); !known.isEmpty())
            text->setText(known);
    };
    QSocketNotifier readable(socket, QSocketNotifier::Read);
    QObject::connect(&readable, &QSocketNotifier::activated, &box, look);
    // A notice the socket gave before the window was up is not given again.
    QTimer again;
    again.setInterval(100);
    QObject::connect(&again, &QTimer::timeout, &box, look);
    again.start();
    // An answer already there returns before the window is ever shown.
    if (answered())
        return true;
    return box.exec() == QDialog::Accepted;
}
