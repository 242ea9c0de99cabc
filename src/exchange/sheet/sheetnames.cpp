#include "exchange/sheet/sheetreaders.h"

namespace sheet {

Result<qsizetype> findSheet(const QStringList& names, const QString& wanted) {
    // An operator who typed "sheet1 " or "主信息 " as the tab's name means the same sheet; two tabs
    // that both mean it leave no way to tell which one holds the rows.
    const QString bare = wanted.trimmed();
    QVector<qsizetype> matching;
    for (qsizetype i = 0; i < names.size(); ++i) {
        if (names.at(i).trimmed().compare(bare, Qt::CaseInsensitive) == 0)
            matching.append(i);
    }
    if (matching.isEmpty())
        return Status::failure(QStringLiteral("找不到工作表“%1”").arg(wanted));
    if (matching.size() > 1) {
        QStringList quoted;
        for (const qsizetype i : matching)
            quoted << QStringLiteral("“%1”").arg(names.at(i));
        return Status::failure(QStringLiteral("工作簿中有 %1 个工作表都名为“%2”（%3），无法确定读取哪一个")
                                   .arg(matching.size())
                                   .arg(bare, quoted.join(QStringLiteral("、"))));
    }
    return matching.first();
}

} // namespace sheet
