/*
 * Keeps on the server the single row that names which workstation backs up.
 * createBackupStationTable makes the table, which must exist before the other two run.
 * claimBackupStation takes or keeps the name in one upsert, and noteBackup stamps the time of a
 * backup.
 */
#include "store/postgres/backupstation.h"

#include "store/sqlquery.h"

namespace postgresql {

const QString kBackupStationTable = QStringLiteral("hemlun_backup_station");

Status createBackupStationTable(QSqlDatabase db) {
    sql::Query q(db);
    // One row at most: its key can only be true.
    return sql::exec(q, QStringLiteral("CREATE TABLE IF NOT EXISTS %1 (single boolean PRIMARY KEY DEFAULT true "
                                       "CHECK (single), station text NOT NULL, named_at timestamptz NOT NULL "
                                       "DEFAULT now(), backed_up_at timestamptz)")
                            .arg(kBackupStationTable));
}

// A row comes back only when the insert or update happened; when the WHERE turns the update down,
// none does and the result is false. A newly named station gets named_at now and backed_up_at
// null, as the CASE has no ELSE.
Result<bool> claimBackupStation(QSqlDatabase db, const QString& station, bool chosen) {
    sql::Query q(db);
    if (Status s = sql::exec(
            q,
            QStringLiteral(
                "INSERT INTO %1 AS b (station) VALUES (?) ON CONFLICT (single) DO UPDATE SET "
                "station = excluded.station, "
                "named_at = CASE WHEN b.station = excluded.station THEN b.named_at ELSE now() END, "
                "backed_up_at = CASE WHEN b.station = excluded.station THEN b.backed_up_at END "
                "WHERE b.station = excluded.station OR CAST(? AS boolean) "
                "OR coalesce(b.backed_up_at, b.named_at) < now() - interval '2 days' RETURNING 1")
                .arg(kBackupStationTable),
            {station, chosen});
        !s)
        return s;
    return sql::hasRow(q);
}

Status noteBackup(QSqlDatabase db, const QString& station) {
    sql::Query q(db);
    // A station other than the named one matches no row, which still succeeds with nothing
    // written.
    return sql::exec(q, QStringLiteral("UPDATE %1 SET backed_up_at = now() WHERE station = ?").arg(kBackupStationTable),
                     {station});
}

} // namespace postgresql
