#pragma once

#include "base/result.h"

#include <QString>

class Database;

// Which workstation makes the daily automatic backup of a database several workstations share: a
// row on the server names it, so that not every workstation copies the whole database each day,
// and no office is left without a backup: another workstation takes the duty over once the one
// named has made none for two days. On the embedded file each data folder backs up its own.
class BackupStation {
public:
    explicit BackupStation(const Database& db) : m_db(db) {}

    // Whether the workstation `station` makes the backup that is due: it is the one named, or none
    // is, or the one named has made none for two days, or `chosen` (this workstation chosen in its
    // settings). It is then the one named. Always true on the embedded file.
    Result<bool> claim(const QString& station, bool chosen);
    // The workstation `station` has just made a backup.
    Status backedUp(const QString& station);

private:
    const Database& m_db;
};
