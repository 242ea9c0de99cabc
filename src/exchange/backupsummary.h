#pragma once

#include <QString>
#include <optional>

namespace backupsummary {

// The backup in `folder` said in two lines for the question before a restore: when it was made and
// what it holds ("备份时间：…" and "内容：…"). A backup of the old shape, which records no time, is
// dated by its database file. nullopt when the folder holds no backup that can be described; the
// restore then says itself why it refuses.
std::optional<QString> describe(const QString& folder);

} // namespace backupsummary
