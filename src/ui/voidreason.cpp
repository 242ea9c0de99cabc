/*
 * Asks whether to void invoice `number` with a choice of reasons plus 取消, and returns the reason
 * chosen, or text typed after the last reason, or nullopt.
 */
#include "ui/voidreason.h"

#include "ui/dialogs.h"

#include <QStringList>

std::optional<QString> askVoidReason(QWidget* parent, const QString& number) {
    static const QStringList reasons = {QStringLiteral("打印错误"), QStringLiteral("购方信息有误"),
                                        QStringLiteral("退货"), QStringLiteral("其他原因")};
    const int choice = Dialogs::current().choose(
        parent, Dialogs::Icon::Question, kSoftwareHint,
        QStringLiteral("作废发票号%1？作废后发票保留，但不能再修改、删除或打印。\n请选择作废原因：").arg(number),
        reasons + QStringList{QStringLiteral("取消")});
    // 取消 is index 4, one past the reasons, and a negative index means the question was closed.
    if (choice < 0 || choice >= reasons.size())
        return std::nullopt;
    // Index 3, the last reason, asks for text instead of returning its own label.
    if (choice < reasons.size() - 1)
        return reasons.at(choice);
    const std::optional<QString> typed =
        Dialogs::current().input(parent, QStringLiteral("作废发票"), QStringLiteral("作废原因："), QString());
    // Text that is only blanks counts as a cancel, and surrounding blanks are not kept.
    if (!typed || typed->trimmed().isEmpty())
        return std::nullopt;
    return typed->trimmed();
}
