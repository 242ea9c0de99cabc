#include "store/paging.h"

namespace paging {

QString orderAndWindow(const QString& column, Qt::SortOrder direction) {
    const QLatin1String dir =
        direction == Qt::DescendingOrder ? QLatin1String(" DESC") : QLatin1String(" ASC");
    QString tail = QStringLiteral(" ORDER BY ") + column + dir;
    if (column.compare(QLatin1String("ID"), Qt::CaseInsensitive) != 0)
        tail += QStringLiteral(", ID") + dir;
    return tail + QStringLiteral(" LIMIT ? OFFSET ?");
}

QVariantList windowValues(qint64 offset, int limit) {
    return {qlonglong(qMax(0, limit)), qlonglong(qMax<qint64>(0, offset))};
}

QString containsCondition(const QString& column, const QString& text, QVariantList* values) {
    if (text.isEmpty())
        return QString();
    QString escaped = text;
    escaped.replace(QLatin1Char('\\'), QLatin1String("\\\\"));
    escaped.replace(QLatin1Char('%'), QLatin1String("\\%"));
    escaped.replace(QLatin1Char('_'), QLatin1String("\\_"));
    values->append(QString(QLatin1Char('%') + escaped + QLatin1Char('%')));
    return QStringLiteral(" WHERE ") + column + QStringLiteral(" LIKE ? ESCAPE '\\'");
}

} // namespace paging
