#pragma once

#include "base/result.h"

#include <QString>
#include <QStringList>

// Template folders directly inside the data folder, one per row of 模板路径, each holding the five
// template files the print jobs open by fixed names.
namespace templatefolders {

inline const QString kDefaultFolder = QStringLiteral("默认模板");

// The five template files of a folder.
const QStringList& templateFiles();

// Why `name` cannot be a template folder name (a path separator, "." or "..", a character not
// allowed in file names, blanks at either end); empty text when it can.
QString nameProblem(const QString& name);

// Creates `dataFolder/name` (an existing folder is kept) and copies into it the template files of
// `dataFolder/fromFolder` that it lacks, so the new folder prints at once.
Status create(const QString& dataFolder, const QString& name, const QString& fromFolder);

// Moves `dataFolder/name` to the trash; a folder that does not exist is no error.
Status moveToTrash(const QString& dataFolder, const QString& name);

} // namespace templatefolders
