#pragma once

#include <QFile>
#include <QString>

// Writes a file whole or not at all, as QSaveFile does: into a temporary file beside the target that
// replaces it only on commit(). The temporary's name is datafolder::kTemporaryPrefix and a random
// part, a name no file of the operator's has, so that what a killed run left can be found and
// removed at the next start without touching "84.grf.BACKUP" or "报告.part".
//
// A new file gets the usual permissions (0666 less the umask), a replaced one keeps its own.
class SaveFile {
public:
    explicit SaveFile(QString target);
    ~SaveFile(); // removes the temporary when not committed
    SaveFile(const SaveFile&) = delete;
    SaveFile& operator=(const SaveFile&) = delete;

    // Makes the temporary file and opens it for writing.
    bool open();
    // Where to write between open() and commit().
    QFile& device() { return m_file; }
    qint64 write(const QByteArray& bytes) { return m_file.write(bytes); }
    // Writes the temporary out to the disk and renames it over the target.
    bool commit();
    // Drops what was written; the target stays as it was.
    void cancelWriting();

    // Why the last step failed, in the system's words, and its error number (0 when unknown).
    QString errorString() const { return m_error; }
    int systemError() const { return m_errno; }
    QString fileName() const { return m_target; }

private:
    bool fail(int error);


    QString m_target;
    QString m_temporary;
    QFile m_file;
    QString m_error;
    int m_errno = 0;
};

namespace savefile {

// The system's reason for a failed file operation, in Chinese: from the error number `systemError`
// where it names a common cause (a full disk, a read-only one, no permission …), else the system's
// own text `fallback`.
QString reason(int systemError, const QString& fallback);

} // namespace savefile
