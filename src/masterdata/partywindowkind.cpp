#include "masterdata/partywindowkind.h"

#include "masterdata/buyereditdialog.h"
#include "masterdata/sellereditdialog.h"
#include "ui/dialogs.h"

const PartyWindowKind& buyerWindows() {
    static const PartyWindowKind kind{
        PartyStore::Kind::Buyer,
        QStringLiteral("购货单位"),
        /*signatories=*/false,
        {QStringLiteral("编号"), QStringLiteral("名称"), QStringLiteral("识别号"), QStringLiteral("地址电话"),
         QStringLiteral("开户行")},
        {60, 200, 160, 200},
        {QStringLiteral("Command1"), QStringLiteral("修改"), QStringLiteral("删除"), QStringLiteral("新增")},
        /*listSize=*/std::nullopt,
        [](const Database& db, std::optional<Party> party,
           QWidget* parent) -> std::unique_ptr<PartyEditDialog> {
            return std::make_unique<BuyerEditDialog>(db, std::move(party), parent);
        },
        QStringLiteral("购货单位修改"),
        QStringLiteral("G_K"),
        QStringLiteral("保存&S"),
        QStringLiteral("Command2"),
        QStringLiteral("关闭&C"),
        // Unlike the seller window, the buyer window does not ask for a name.
        /*requiresName=*/false,
        QStringLiteral("提示"),
    };
    return kind;
}

const PartyWindowKind& sellerWindows() {
    static const PartyWindowKind kind{
        PartyStore::Kind::Seller,
        QStringLiteral("销货单位"),
        /*signatories=*/true,
        {QStringLiteral("序列"), QStringLiteral("名称"), QStringLiteral("识别号"), QStringLiteral("地址电话"),
         QStringLiteral("开户行"), QStringLiteral("收款人"), QStringLiteral("复核"),
         QStringLiteral("开票人")},
        {60, 180, 150, 180, 180, 70, 70, 70},
        {QStringLiteral("Command1"), QStringLiteral("修改"), QStringLiteral("新增"), QStringLiteral("删除")},
        // Eight columns: wide enough that the empty list needs no sideways scrolling.
        QSize(1000, 480),
        [](const Database& db, std::optional<Party> party,
           QWidget* parent) -> std::unique_ptr<PartyEditDialog> {
            return std::make_unique<SellerEditDialog>(db, std::move(party), parent);
        },
        // The frame says 添加 in both modes, as the system's window does.
        QStringLiteral("销货单位添加"),
        QStringLiteral("X_"),
        QStringLiteral("保存"),
        QStringLiteral("Command3"),
        QStringLiteral("关闭"),
        /*requiresName=*/true,
        kSoftwareHint,
    };
    return kind;
}
