#include "exchange/sheet/sheetreaders.h"

namespace sheet {

qsizetype indexOfSheet(const QStringList& names, const QString& wanted) {
    if (const qsizetype exact = names.indexOf(wanted); exact >= 0)
        return exact;
    // An operator who typed "sheet1 " or "主信息 " as the tab's name means the same sheet.
    const QString bare = wanted.trimmed();
    for (qsizetype i = 0; i < names.size(); ++i) {
        if (names.at(i).trimmed().compare(bare, Qt::CaseInsensitive) == 0)
            return i;
    }
    return -1;
}

} // namespace sheet
