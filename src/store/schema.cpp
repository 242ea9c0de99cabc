/*
 * Checks an opened database against the schema versions this program knows. isKnownVersion bounds
 * the version number. missingPart walks the table list and names the first table or column that
 * version should have but lacks. foreignObjects, describe and foreignObjectsText name the
 * triggers, views and rules the dialect's query reports, in the operator's words.
 */
#include "store/schema.h"

#include "store/sqldialect.h"
#include "store/tables.h"

#include <QSqlError>
#include <QSqlQuery>

namespace schema {

bool isKnownVersion(int version) {
    return version >= 1 && version <= kVersion;
}

// Tables and columns newer than `version` are skipped, and column names match ignoring case. Only
// the first gap found is returned. An empty column list is read as the whole table missing.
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

QString describe(const ForeignObject& object) {
    // Any kind other than trigger or view is named 规则.
    const QString kind = object.kind == QLatin1String("trigger") ? QStringLiteral("触发器")
                         : object.kind == QLatin1String("view")  ? QStringLiteral("视图")
                                                                 : QStringLiteral("规则");
    return QStringLiteral("%1“%2”").arg(kind, object.name);
}

QString foreignObjectsText(const QVector<ForeignObject>& objects) {
    QStringList named;
    for (const ForeignObject& o : objects)
        named << describe(o);
    return QStringLiteral("含有不属于本软件的%1（可能在写入数据时删改数据）").arg(named.join(QStringLiteral("、")));
}

Result<QVector<ForeignObject>> foreignObjects(const QSqlDatabase& db) {
    QSqlQuery query(db);
    query.setForwardOnly(true);
    if (!query.exec(dialectOf(db).foreignObjects()))
        return Status::failure(query.lastError().text());
    QVector<ForeignObject> found;
    // Rows are read by the column names kind and name, which the dialect's statement must supply.
    while (query.next())
        found.append({query.value(QStringLiteral("kind")).toString(), query.value(QStringLiteral("name")).toString()});
    return found;
}

} // namespace schema
