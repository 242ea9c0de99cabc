#pragma once

#include <QString>

// The names of what the data folder holds, shared by the start, the commands, backup and restore.
namespace datafolder {

inline const QString kDatabaseFile = QStringLiteral("DataBase.mdb");
inline const QString kSettingsFile = QStringLiteral("hemlun.ini");

} // namespace datafolder
