#pragma once

#include <QtCore/qnamespace.h>

// How a list of records is ordered: one of its sortable columns and a direction. The column is the
// record type's own enum (a store turns it into a column name from its own table, the paged table
// model turns a click on a header into it), so no text from outside ever becomes part of a statement.
template <typename Column> struct ListOrder {
    Column column;
    Qt::SortOrder direction = Qt::AscendingOrder;

    bool operator==(const ListOrder& other) const {
        return column == other.column && direction == other.direction;
    }
    bool operator!=(const ListOrder& other) const { return !(*this == other); }
};
