/*
 * Each row keeps its texts plus a flag telling data() whether to trim them. Rows loaded through
 * setRows are flagged; rows added or replaced afterwards are not. Only the display and tooltip
 * roles return text.
 */
#include "masterdata/rowtablemodel.h"

RowTableModel::RowTableModel(QStringList headers, QObject* parent)
    : QAbstractTableModel(parent), m_headers(std::move(headers)) {}

int RowTableModel::rowCount(const QModelIndex& parent) const {
    // The table is flat: a valid parent has no children, so views never nest rows.
    return parent.isValid() ? 0 : int(m_rows.size());
}

int RowTableModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : int(m_headers.size());
}

QVariant RowTableModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || (role != Qt::DisplayRole && role != Qt::ToolTipRole))
        return {};
    const Row& row = m_rows.at(index.row());
    // QStringList::value gives an empty string for a column the row lacks, for example the eighth
    // column of a five-text row.
    const QString text = row.texts.value(index.column());
    return row.shownTrimmed ? text.trimmed() : text;
}

QVariant RowTableModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return {};
    return m_headers.value(section);
}

void RowTableModel::setRows(const QVector<QStringList>& rows) {
    beginResetModel();
    m_rows.clear();
    m_rows.reserve(rows.size());
    for (const QStringList& texts : rows)
        m_rows.append({texts, true});
    endResetModel();
}

void RowTableModel::appendRow(const QStringList& row) {
    const int at = int(m_rows.size());
    beginInsertRows(QModelIndex(), at, at);
    m_rows.append({row, false});
    endInsertRows();
}

void RowTableModel::setRow(int row, const QStringList& texts) {
    m_rows[row] = {texts, false};
    // The signal spans column 0 to the last header column, so the view repaints the whole row.
    emit dataChanged(index(row, 0), index(row, columnCount() - 1));
}

void RowTableModel::removeRowAt(int row) {
    beginRemoveRows(QModelIndex(), row, row);
    m_rows.remove(row);
    endRemoveRows();
}
