#pragma once

#include <QString>

// The names of what the data folder holds, shared by the start, the commands, backup and restore.
namespace datafolder {

inline const QString kDatabaseFile = QStringLiteral("DataBase.mdb");
inline const QString kSettingsFile = QStringLiteral("hemlun.ini");
// The start of the name of every temporary file or folder the program makes in the data folder; a
// random part follows. No other file has such a name, so what a killed run left can be told apart
// from the operator's own files and removed.
inline const QString kTemporaryPrefix = QStringLiteral(".hemlun-tmp-");

} // namespace datafolder
