#pragma once

#include "base/result.h"
#include "exchange/sheet/sheetframe.h"

#include <QStringList>
#include <functional>

// Reads a worksheet through the hemlun-sheet process, bounded in time and output: a workbook that
// crashes the reader, hangs it or floods it gives a message, never a crash or a partial table.
namespace sheet {

struct ReaderOptions {
    QString program;         // empty: defaultReaderProgram()
    int timeoutMs = 600'000; // a sheet of a million rows reads in well under a minute
    // What the rows held in memory may take: a whole table read by readSheet(), or the one row
    // still arriving when rows are streamed (a row of a workbook the program writes is far below).
    qint64 maxOutputBytes = 256LL << 20;
    std::function<bool()> keepGoing; // called while waiting; false cancels the read
};

// hemlun-sheet where it is installed (lib/hemlun beside the running executable's bin folder), else
// beside the running executable.
QString defaultReaderProgram();

// The rows of `sheetName` (heading row included). A failure reads
// "文件无法读取：<file>（<reason>）".
Result<Table> readSheet(const QString& file, const QString& sheetName, const ReaderOptions& options = {});
// The rows of `sheetName` handed to `onRow` one by one as the reader sends them, so that a sheet of
// any length costs the memory of one row. A failure of `onRow` stops the reader and is returned as
// it is; any other failure reads as readSheet's.
Status streamSheet(const QString& file, const QString& sheetName, const RowHandler& onRow,
                   const ReaderOptions& options = {});
// The same with each row's cells as the reader's UTF-8 bytes (sheetframe.h's RowBytes).
Status streamSheetBytes(const QString& file, const QString& sheetName, const RowBytesHandler& onRow,
                        const ReaderOptions& options = {});
Result<QStringList> sheetNames(const QString& file, const ReaderOptions& options = {});

} // namespace sheet
