#include "store/sqlquery.h"

#include "pricing/numberrules.h"

#include <QSqlError>

namespace sql {

Status exec(QSqlQuery& query, const QString& statement, const QVariantList& values)
{
    if (!query.prepare(statement))
        return failure(query);
    for (const QVariant& v : values)
        query.addBindValue(v);
    if (!query.exec())
        return failure(query);
    return Status::success();
}

QString text(const QVariant& value)
{
    if (value.isNull())
        return QString();
    switch (value.typeId()) {
    case QMetaType::Double:
        return hemlun::numberText(value.toDouble());
    case QMetaType::LongLong:
    case QMetaType::Int:
        return QString::number(value.toLongLong());
    default:
        return value.toString();
    }
}

Status failure(const QSqlQuery& query)
{
    const QSqlError error = query.lastError();
    QString reason = error.databaseText();
    if (reason.isEmpty())
        reason = error.text();
    if (reason.isEmpty())
        reason = QStringLiteral("未知错误");
    return Status::failure(reason);
}

} // namespace sql
