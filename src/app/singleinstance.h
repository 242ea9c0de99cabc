#pragma once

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

    QString lockPath() const { return m_path; }
    // Why the lock could not be taken, in the operator's words (for Unconfirmed and CannotCreate).
    const QString& reason() const { return m_reason; }

private:
    Outcome classifyFailure();

    QString m_folder;
    QString m_path;
    QLockFile m_lock;
    QString m_reason;
};

class QWidget;

// Takes the data folder for this program, telling the operator when it cannot: another copy
// running (the system's message), an unconfirmed lock (asks whether to take it over), or a lock
// that cannot be made (why and where). True when the program may go on.
bool claimDataFolder(SingleInstance& instance, QWidget* parent = nullptr);
