#pragma once

#include <QByteArray>
#include <QDate>
#include <QString>
#include <QStringView>

// The pieces of a worksheet's XML (SpreadsheetML), appended to a buffer as they are written: no
// document is built, so a sheet of a million rows costs no more memory than one of ten.
namespace sheetxml {

// The letters of a column, 0 → "A", 26 → "AA".
QByteArray columnLetters(int column);

// A column width as the file states it, for a width in characters of the default font: Excel adds
// the padding of a cell to what the operator sets, so the file holds a little more.
double fileWidth(double characters);

// Whether `text` is a plain decimal ("-12.5", "0", "100"): digits, at most one point with digits on
// both sides, an optional minus, no leading zero. Written as it stands, such a text is read back as
// the nearest double, the same value a conversion to double would have written.
bool isPlainDecimal(QStringView text);
bool isPlainDecimal(QByteArrayView text);

// The day number a date cell holds (days counted as Excel counts them, 1 = 1900-01-01, with its
// 29 February 1900); 0 for a date before 1900, which no date cell can hold.
int serialOf(const QDate& date);

// `text` as XML character data: & < > escaped, a carriage return and the characters XML cannot
// hold as _xHHHH_, and an underscore that would start such a form as _x005F_, so every text reads
// back as written.
void appendText(QByteArray& out, QStringView text);

// The same for text given as UTF-8 bytes (as a database hands it out), without converting it: a byte
// sequence that is not UTF-8 is written as U+FFFD, as a conversion to text would read it.
void appendText(QByteArray& out, QByteArrayView utf8);

// Whether UTF-8 text begins or ends with white space, which a reader keeps only when told.
bool hasSpaceAtAnEnd(QByteArrayView utf8);

// How many UTF-16 units (the characters Excel counts) UTF-8 text makes.
qsizetype utf16Length(QByteArrayView utf8);

// The shortest text that reads back as `value`; nothing for infinities and NaN.
void appendNumber(QByteArray& out, double value);

// A plain decimal (see isPlainDecimal) as it stands.
void appendDecimal(QByteArray& out, QStringView text);

// Unsigned integer text.
void appendInteger(QByteArray& out, qint64 value);

} // namespace sheetxml
