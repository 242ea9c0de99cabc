#pragma once

#include <QVariant>

// Where a page of a sorted list starts, named by a row rather than by a position: at the first row,
// right after or right before a row (its value in the sorted column and its key), or so that the page
// ends with the last row. A store reads such a page by seeking in its index, in the same time at any
// depth of the list, where a position would make it step over every row before it.
struct ListSeek {
    enum class From { Start, After, Before, End };

    From from = From::Start;
    QVariant value; // the row's value in the sorted column; a null QVariant for a null
    qint64 id = 0;  // the row's key (ID), which orders rows with equal values

    static ListSeek start() { return {}; }
    static ListSeek end() { return {From::End, QVariant(), 0}; }
    static ListSeek after(QVariant value, qint64 id) { return {From::After, std::move(value), id}; }
    static ListSeek before(QVariant value, qint64 id) { return {From::Before, std::move(value), id}; }

    // Before and End read the rows in the opposite order and turn the page round afterwards.
    bool backward() const { return from == From::Before || from == From::End; }
};

// A row of a page and its value in the sorted column, from which the next page seeks.
template <typename Record> struct SeekRow {
    Record record;
    QVariant value;
};
