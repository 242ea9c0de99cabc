/*
 * Reads one column of the current row straight from its query.
 */
#include "store/rawvalue.h"

#include "store/sqlquery.h"

RawValue RawRow::at(int column) const {
    return m_query.raw(column);
}
