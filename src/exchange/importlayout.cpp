#include "exchange/importlayout.h"

namespace exchange {

namespace {

// Buyers and sellers write an empty cell as one ideographic space, as the list windows ask for a
// blank where a value is to be empty.
const QString kIdeographicSpace = QString(QChar(0x3000));

ImportLayout makeLayout(ImportKind kind) {
    switch (kind) {
    case ImportKind::Buyers:
        return {kind,
                QStringLiteral("购货单位导入"),
                QStringLiteral("购货单位.xls"),
                {{QStringLiteral("Sheet1"),
                  {QStringLiteral("G_名称"), QStringLiteral("G_识别号"), QStringLiteral("G_地址电话"),
                   QStringLiteral("G_开户行")},
                  {}}},
                kIdeographicSpace};
    case ImportKind::Sellers:
        return {kind,
                QStringLiteral("销货单位导入"),
                QStringLiteral("销货单位.xls"),
                {{QStringLiteral("Sheet1"),
                  {QStringLiteral("X_名称"), QStringLiteral("X_识别号"), QStringLiteral("X_地址电话"),
                   QStringLiteral("X_开户行"), QStringLiteral("X_收款人"), QStringLiteral("X_复核"),
                   QStringLiteral("X_开票人")},
                  {}}},
                kIdeographicSpace};
    case ImportKind::Goods:
        return {kind,
                QStringLiteral("商品信息导入"),
                QStringLiteral("商品信息.xls"),
                {{QStringLiteral("Sheet1"),
                  {QStringLiteral("商品名称"), QStringLiteral("规格型号"), QStringLiteral("单位"),
                   QStringLiteral("含税单价"), QStringLiteral("不含税单价"), QStringLiteral("税率")},
                  {3, 4, 5}}},
                QString()};
    case ImportKind::Invoices:
        break;
    }
    SheetLayout headers{QStringLiteral("主信息"),
                        {QStringLiteral("发票号"), QStringLiteral("校验码"), QStringLiteral("开票日期"),
                         QStringLiteral("地区代码"), QStringLiteral("不含税总额"), QStringLiteral("总税额"),
                         QStringLiteral("总金额"), QStringLiteral("销货ID"), QStringLiteral("购货ID"),
                         QStringLiteral("版本号"), QStringLiteral("X_收款人"), QStringLiteral("X_复核"),
                         QStringLiteral("X_开票人"), QStringLiteral("X_备注1"), QStringLiteral("X_备注2"),
                         QStringLiteral("X_备注3"), QStringLiteral("X_备注4")},
                        {4, 5, 6},
                        2,
                        0};
    // 单价 comes before 含税单价 in this sheet.
    SheetLayout lines{QStringLiteral("开出商品明细"),
                      {QStringLiteral("发票号"), QStringLiteral("商品名称"), QStringLiteral("规格型号"),
                       QStringLiteral("单位"), QStringLiteral("数量"), QStringLiteral("单价"),
                       QStringLiteral("含税单价"), QStringLiteral("金额"), QStringLiteral("税率"),
                       QStringLiteral("税额"), QStringLiteral("含税总额")},
                      {4, 5, 6, 7, 8, 9, 10},
                      -1,
                      0};
    return {
        kind, QStringLiteral("已开发票导入"), QStringLiteral("发票信息.xls"), {headers, lines}, QString()};
}

} // namespace

const ImportLayout& importLayout(ImportKind kind) {
    static const ImportLayout layouts[] = {makeLayout(ImportKind::Buyers), makeLayout(ImportKind::Sellers),
                                           makeLayout(ImportKind::Goods), makeLayout(ImportKind::Invoices)};
    return layouts[int(kind)];
}

QString columnLetter(int position) {
    QString letters;
    for (int n = position + 1; n > 0; n = (n - 1) / 26)
        letters.prepend(QChar(u'A' + (n - 1) % 26));
    return letters;
}

} // namespace exchange
