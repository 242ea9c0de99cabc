#pragma once

#include <QAbstractTableModel>
#include <QStringList>
#include <QVector>

// A list of text rows for the master-data list windows. Ten thousand buyers open at once, where as
// many hand-made list items would not.
class RowTableModel : public QAbstractTableModel {
    Q_OBJECT
public:
    explicit RowTableModel(QStringList headers, QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

    void setRows(QVector<QStringList> rows);
    void appendRow(const QStringList& row);
    void setRow(int row, const QStringList& texts);
    void removeRowAt(int row);
    const QStringList& row(int row) const { return m_rows.at(row); }

private:
    QStringList m_headers;
    QVector<QStringList> m_rows;
};
