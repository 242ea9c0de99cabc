#pragma once

#include "exchange/backupprogress.h"

#include <QDateTime>
#include <QString>
#include <optional>

class Database;
class QWidget;

// The automatic backups' side that the operator sees.

// Tells the operator, once, that the last automatic backup failed (title "软件提示", warning icon).
// Nothing when it did not.
void showAutoBackupFailure(QWidget* parent, const QString& dataFolder);

// The automatic backup on closing, when it is due: made on a worker with a connection of its own,
// while a small window (title "软件提示", "正在自动备份数据…" and the file at hand, 取消) appears
// once it has lasted 300 ms. 取消 leaves nothing in 自动备份 and is no failure: the backup is due
// again next time. Nothing when none is due.
std::optional<backupprogress::Outcome> runAutoBackupShowingProgress(const Database& db,
                                                                    const QString& dataFolder,
                                                                    const QString& programVersion,
                                                                    const QDateTime& now);
