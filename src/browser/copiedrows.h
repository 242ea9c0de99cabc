#pragma once

#include <QString>
#include <QStringList>
#include <QVector>

// Rows of a list as text a spreadsheet pastes into cells: the headings, then one line per row,
// cells separated by tabs. A tab or line break inside a cell becomes a blank, so every row stays on
// one line and every cell in its column.
QString tabSeparatedRows(const QStringList& headings, const QVector<QStringList>& rows);
