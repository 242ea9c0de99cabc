#pragma once

#include "base/result.h"

#include <QLockFile>
#include <QString>

// One running program per data folder: a lock file in the folder, held while the program runs.
// A lock left behind by a program of this machine that has ended is taken over without a word; a
// lock whose owner cannot be confirmed alive (another machine's, or an unreadable lock file) is
// the operator's call, never a permanent refusal.
class SingleInstance {
public:
    enum class Outcome {
        Acquired,     // this program now holds the folder
        RunningCopy,  // another copy on this machine holds it and is alive
        Unconfirmed,  // a lock is there whose owner cannot be checked; see `reason()`
        CannotCreate, // no lock file can be made; see `reason()`
    };

    explicit SingleInstance(const QString& dataFolder);

    Outcome acquire();
    // Removes a lock whose owner could not be confirmed alive and takes the folder; for use after
    // the operator said that no other program uses the folder.
    Outcome takeOver();

    ~SingleInstance();

    QString lockPath() const { return m_path; }
    // Says beside the lock, once it is taken, what holds the folder (the command "import" …), so
    // that a command refused meanwhile can name it.
    void tellHolder(const QString& what);
    // What holds the folder when acquire() found a running copy: the holder it told, or "Hemlun窗口".
    QString holder();
    // Why the lock could not be taken, in the operator's words (for Unconfirmed and CannotCreate).
    const QString& reason() const { return m_reason; }

private:
    Outcome classifyFailure();

    QString m_folder;
    QString m_path;
    QLockFile m_lock;
    QString m_reason;
    bool m_toldHolder = false;
};

// For a command that writes into the instance's folder (import, restore): holds it as a window
// would, so that neither changes the data under the other, or says why the command must not run.
// A folder that does not exist yet, or where no lock file can be made, holds no window either.
// `command` names the command in the message another one gets while it holds the folder.
Status claimForCommand(SingleInstance& instance, const QString& command);
