#pragma once

#include "exchange/sheet/sheetprocess.h"

#include <QStringList>

// Workbook import from the command line, with the windows' reader, checks and messages:
//   hemlun [--home DIR] import {buyers|sellers|goods|invoices} FILE
namespace importcommand {

bool isImportCommand(const QStringList& arguments);

// Runs it on the data folder; the counts go to stdout, messages to stderr. Returns the exit
// status: 0 written, 1 bad arguments, 2 the file cannot be read or a row is refused (nothing
// written), or the data folder holds no database.
int run(const QStringList& arguments, const QString& dataFolder, const sheet::ReaderOptions& reader = {});

QString usage();

} // namespace importcommand
