#pragma once

#include "base/result.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QFile>
#include <functional>
#include <memory>

class QIODevice;

// Writing a file where the operator asks for one (a PDF, an exported workbook, a backup, a
// calibration page) without ever harming the program's own data.
//
// The rules, applied to where the path really leads (links followed):
//  - Inside a protected folder (the data folder) a target is refused unless its name ends in one
//    of the suffixes the caller allows there ("pdf" for a PDF). So a typo or a hostile argument
//    can never replace DataBase.mdb, its journal, a template or the settings file.
//  - A regular file, new or existing, is written through SaveFile: a temporary file beside it
//    replaces the target only when complete, so an old file stays whole when writing fails.
//  - A target that exists and is not a regular file (a pipe, a device, a folder) is refused at
//    once, before anything is made: a pipe nobody reads would hold the program for ever, and a
//    rename would put a file in the device's place.
//
// Use:
//   outputfile::Rules rules{dataFolder, {QStringLiteral("pdf")}};
//   Status s = outputfile::write(path, rules, bytes);
// or, for a writer that wants a device (QPdfWriter, a zip writer):
//   Status s = outputfile::writeWith(path, rules, [&](QIODevice& out) { ...; return Status::success(); });
// A writer that insists on writing to a file name itself (a library taking a path) calls check()
// first and writes to the returned Target::path.
//
// Every failure message names the file, in the operator's language.
namespace outputfile {

struct Rules {
    // The folder whose files this output must not replace (usually the data folder); empty: none.
    QString protectedFolder;
    // Inside protectedFolder, the suffixes (without the dot, any letter case) the output may have.
    QStringList allowedSuffixes;
};

// A new or existing regular file, written atomically.
struct Target {
    // Where to write: the resolved location (links followed).
    QString path;
};

// Where `path` leads and how it may be written, or why it must not be.
Result<Target> check(const QString& path, const Rules& rules);

// Checks `path` and writes `bytes` to it by the rules above.
Status write(const QString& path, const Rules& rules, const QByteArray& bytes);

// Checks `path` and lets `produce` write the content into a device; the file is kept only when
// `produce` succeeds.
Status writeWith(const QString& path, const Rules& rules, const std::function<Status(QIODevice&)>& produce);

// Opens `path` to append to it (a log): a new or existing regular file only, never through a link,
// never a pipe or a device, which are refused at once without waiting. The failure names the file.
Result<std::unique_ptr<QFile>> openForAppend(const QString& path);

} // namespace outputfile
