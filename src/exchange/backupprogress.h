#pragma once

#include "base/result.h"
#include "exchange/backupjob.h"
#include "store/connection.h"

#include <QString>
#include <functional>

class Database;
class QWidget;

// Backups and restores run off the window's thread: the work gets a connection of its own on a
// worker thread while the caller's thread shows a progress window with 取消 and goes on painting.
// The 数据模板备份 window, the restore offered at start and the backup on closing share it.
namespace backupprogress {

using Work = std::function<Status(const Database& db, const BackupJob& job)>;
// Told on the working thread the item of each step, before it is shown; a test holds the work there.
using StepObserver = std::function<void(const QString& item)>;

// The progress window: shown once the work has lasted 300 ms, titled `title`, its label `verb` and
// "…" until the first item, then `verb`, "：" and the item at hand.
struct Window {
    QWidget* parent = nullptr; // none: the window is modal to the whole program
    QString title;
    QString verb;
};

struct Outcome {
    Status status = Status::success();
    bool cancelled = false; // the operator pressed 取消 (the work may have ended anyway)
};

// Runs `work` on `job` with a connection of its own to `database` and waits for it, showing
// `window`. 取消 makes `job.progress` answer false from then on. The open of the connection waits
// for another program's lock at most `job.busyTimeoutMs` and hears 取消 meanwhile; a stopped open
// fails as Refused.
Outcome run(const ConnectionDescription& database, BackupJob job, const Window& window, const Work& work,
            const StepObserver& observer = {});

// While one lives, every run without an observer of its own tells it its steps: for the runs the
// program starts itself (at start, on closing), which a test cannot reach otherwise.
class ObservedSteps {
public:
    explicit ObservedSteps(StepObserver observer);
    ~ObservedSteps();
    ObservedSteps(const ObservedSteps&) = delete;
    ObservedSteps& operator=(const ObservedSteps&) = delete;
};

} // namespace backupprogress
