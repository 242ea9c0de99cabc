#include "store/sqlquery.h"

#include <QSqlError>

namespace {
// Plain decimal text of a stored number, 15 significant digits, no exponent, no trailing zeros.
QString plainNumber(double v)
{
    QString t = QString::number(v, 'g', 15);
    if (t.contains(QLatin1Char('e')))
        t = QString::number(v, 'f', 15);
    if (t.contains(QLatin1Char('.'))) {
        while (t.endsWith(QLatin1Char('0')))
            t.chop(1);
        if (t.endsWith(QLatin1Char('.')))
            t.chop(1);
    }
    return t == QLatin1String("-0") ? QStringLiteral("0") : t;
}
} // namespace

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
        return plainNumber(value.toDouble());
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
