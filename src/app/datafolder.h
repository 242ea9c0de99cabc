#pragma once

#include "base/datafoldernames.h"
#include "base/result.h"

#include <QString>
#include <QStringList>
#include <memory>

#include "store/database.h"

// The one folder that holds everything the program keeps: DataBase.mdb, the template folders,
// She/skinh.she, the help document and hemlun.ini.
namespace datafolder {

// Chooses the folder: `homeOption` (--home DIR) when given, else `envHome` (HEMLUN_HOME), else
// `exeDir` when it already holds a DataBase.mdb (a portable install), else `userDataDir`.
QString choose(const QString& homeOption, const QString& envHome, const QString& exeDir,
               const QString& userDataDir);

// The folder for this process: reads --home from `arguments`, HEMLUN_HOME from the environment,
// the executable's folder and the per-user data location.
QString chooseForProcess(const QStringList& arguments);

// Creates the folder when missing and adds what a first use needs: the files of the program's
// seed resources (default templates, style sheet, help) that are not there yet, and hemlun.ini.
// Existing files are never overwritten. The database itself is created by Database::open.
Status seed(const QString& folder);

// Refuses a data folder whose template or style sheet folder (默认模板, She) is a link, naming it:
// the commands would read and write where the link leads, outside the data folder.
Status refuseLinkedFolders(const QString& folder);

} // namespace datafolder
