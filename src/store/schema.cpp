#include "store/schema.h"

#include "store/tables.h"

namespace schema {

bool isKnownVersion(int version) {
    return version >= 1 && version <= kVersion;
}

Result<QString> missingPart(int version, const ColumnReader& columnsOf) {
    for (const tables::Table* table : tables::all()) {
        if (table->sinceVersion > version)
            continue;
        Result<QStringList> columns = columnsOf(table->name);
        if (!columns)
            return columns.status();
        if (columns->isEmpty())
            return QStringLiteral("数据表“%1”").arg(table->name);
        for (const tables::Column& column : table->columns) {
            if (column.sinceVersion <= version && !columns->contains(column.name, Qt::CaseInsensitive))
                return QStringLiteral("数据表“%1”的列“%2”").arg(table->name, column.name);
        }
    }
    return QString();
}

} // namespace schema
