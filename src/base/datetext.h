#pragma once

#include <QDate>
#include <QString>
#include <string_view>

namespace hemlun {

// The date of an invoice as stored, typed or imported: yyyy-MM-dd, yyyy/M/d, yyyy-M-d or
// yyyy年M月d日, blanks around aside. Anything else, or a day that does not exist, gives an invalid
// date, so that a caller never stores a date the operator did not see.
QDate parseInvoiceDate(const QString& text);

// The text an invoice date is stored as: yyyy-MM-dd when parseInvoiceDate reads it, so that a date
// range compares stored text as dates; anything else exactly as given, never made up or dropped.
QString storedInvoiceDate(const QString& text);

// Whether UTF-8 `text` is already the stored form itself, yyyy-MM-dd of a day that exists: the text
// storedInvoiceDate gives back unchanged, told from the bytes for readers of many rows.
bool isStoredDateForm(std::string_view text);

} // namespace hemlun
