#pragma once

#include <QAbstractTableModel>
#include <QStringList>
#include <QVector>

// A list of text rows for the master-data list windows. Ten thousand buyers open at once, where as
// many hand-made list items would not.
//
// Rows read when the list opens show their texts with blanks trimmed, but keep the texts as stored:
// the edit window starts from those, so saving one changed field leaves a blank the operator did not
// touch a blank (the way a party value meant to be empty is kept) instead of emptying it. Rows added
// or changed while the list is open show their texts as typed.
class RowTableModel : public QAbstractTableModel {
    Q_OBJECT
public:
    explicit RowTableModel(QStringList headers, QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

    void setRows(const QVector<QStringList>& rows);
    void appendRow(const QStringList& row);
    void setRow(int row, const QStringList& texts);
    void removeRowAt(int row);
    // The texts of a row as stored or as typed, untrimmed.
    const QStringList& row(int row) const { return m_rows.at(row).texts; }

private:
    struct Row {
        QStringList texts;
        bool shownTrimmed = false;
    };

    QStringList m_headers;
    QVector<Row> m_rows;
};
