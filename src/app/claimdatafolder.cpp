/*
 * Claims the data folder's lock through SingleInstance and turns each outcome into a yes or no for
 * startup, speaking to the operator through the current Dialogs. An unconfirmed lock is first put
 * to the operator as a question that defaults to No. Only a yes leads to takeOver, whose outcome
 * then goes through the same switch as a first acquire.
 */
#include "app/claimdatafolder.h"

#include "ui/dialogs.h"

#include <QDir>
#include <QFileInfo>

bool claimDataFolder(SingleInstance& instance, QWidget* parent) {
    SingleInstance::Outcome outcome = instance.acquire();
    if (outcome == SingleInstance::Outcome::Unconfirmed) {
        const bool takeOver = Dialogs::current().question(
            parent, Dialogs::Icon::Question, QStringLiteral("系统提示"),
            QStringLiteral("数据文件夹“%1”已被锁定：%2。\n\n如果确定没有其他程序（包括其他电脑上的本软件）"
                           "正在使用这个文件夹，可以解除锁定并继续启动。是否解除锁定？")
                .arg(QDir::toNativeSeparators(QFileInfo(instance.lockPath()).path()), instance.reason()),
            Dialogs::Default::No);
        if (!takeOver)
            return false;
        outcome = instance.takeOver();
    }
    switch (outcome) {
    case SingleInstance::Outcome::Acquired:
        return true;
    case SingleInstance::Outcome::RunningCopy:
        Dialogs::current().message(parent, Dialogs::Icon::Information, QStringLiteral("系统提示"),
                                   QStringLiteral("系统不允许程序运行多次，请关闭后再试。"));
        return false;
    // Reached when takeOver still leaves the lock unconfirmed: it is reported like a lock that
    // cannot be made.
    case SingleInstance::Outcome::Unconfirmed:
    case SingleInstance::Outcome::CannotCreate:
        Dialogs::current().message(
            parent, Dialogs::Icon::Critical, QStringLiteral("系统提示"),
            QStringLiteral("无法创建锁文件“%1”：%2。\n请检查数据文件夹是否可写、"
                           "磁盘是否已满，然后再启动本软件。")
                .arg(QDir::toNativeSeparators(instance.lockPath()), instance.reason()));
        return false;
    }
    return false;
}
