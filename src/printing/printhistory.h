#pragma once

#include "store/records.h"

#include <QString>

// What the log keeps of each print of an invoice, and the question before a sheet is printed again.
namespace printing {

// The 内容 of a 打印 row: the printer the pages went to ("打印机：HP LaserJet").
QString printedOnText(const QString& printer);
// The printer a 打印 row names; empty when it names none.
QString printerOf(const LogEntry& print);
// "该发票已于2026-03-15 10:20:31由张三在打印机HP LaserJet上打印过，是否再次打印？"
QString reprintQuestion(const LogEntry& lastPrint);

} // namespace printing
