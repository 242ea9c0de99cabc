#pragma once

#include <QLockFile>
#include <QString>

// One running program per data folder: a lock file in the folder, held while the program runs.
// A lock left behind by a program that crashed is taken over, since its process is gone.
class SingleInstance {
public:
    explicit SingleInstance(const QString& dataFolder);

    // True when this program now holds the folder; false when another running copy does.
    bool acquire();

private:
    QLockFile m_lock;
};
