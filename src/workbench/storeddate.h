#pragma once

#include <QDate>
#include <QString>

// The date of a stored invoice (开票日期). The program stores yyyy-MM-dd; imports and older files may
// hold yyyy/M/d, yyyy-M-d or yyyy年M月d日, which read the same. Anything else gives an invalid date:
// the form then shows no date rather than another invoice's.
QDate readStoredDate(const QString& text);
