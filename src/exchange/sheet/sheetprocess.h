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
    int timeoutMs = 120'000; // a 100,000-line workbook reads in a few seconds
    // What the rows read may take in memory: a 100,000-line workbook takes about 100 MB.
    qint64 maxOutputBytes = 256LL << 20;
    std::function<bool()> keepGoing; // called while waiting; false cancels the read
};

// hemlun-sheet where it is installed (lib/hemlun beside the running executable's bin folder), else
// beside the running executable.
QString defaultReaderProgram();

// The rows of `sheetName` (heading row included). A failure reads
// "文件无法读取：<file>（<reason>）".
Result<Table> readSheet(const QString& file, const QString& sheetName, const ReaderOptions& options = {});
Result<QStringList> sheetNames(const QString& file, const ReaderOptions& options = {});

} // namespace sheet
