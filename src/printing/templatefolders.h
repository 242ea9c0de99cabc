#pragma once

#include "base/result.h"

#include <QString>

// Template folders directly inside the data folder, one per row of 模板路径, each holding the five
// template files the print jobs open by fixed names (printing::templateFiles()).
namespace templatefolders {

// Whether `name` can be a template folder name: refused, with the reason for the operator, for a
// path separator, "." or "..", a character not allowed in file names, blanks at either end.
Status checkName(const QString& name);

// The one place a template folder's path is formed, for names typed by the operator and names
// read from the database alike: `dataFolder/name`, where an empty name (no folder chosen) is the
// default folder 默认模板. Refused, with a message naming the folder: a name that checkName
// refuses (an absolute path, "..", a separator), a folder that is a link (printing::refuseLink, the
// rule its template files follow too), and a folder whose real
// location lies outside the data folder. A folder that does not exist yet is no fault here.
Result<QString> folderPath(const QString& dataFolder, const QString& name);

// Creates `dataFolder/name` (an existing folder is kept) and copies into it the template files of
// `dataFolder/fromFolder` that it lacks, so the new folder prints at once. A name that exists as a
// link, and a template file of `fromFolder` that is a link, are refused (printing::refuseLink).
Status create(const QString& dataFolder, const QString& name, const QString& fromFolder);

// Moves `dataFolder/name` to the trash; a folder that does not exist is no error.
Status moveToTrash(const QString& dataFolder, const QString& name);

} // namespace templatefolders
