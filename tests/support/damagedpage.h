#pragma once

// A database page destroyed the way a disk fault leaves it: tests write rows, close the database and
// overwrite the one page that holds a marker text with garbage, so that reading the rows stops with
// SQLite's "database disk image is malformed" part-way through a table.

#include <QByteArray>
#include <QFile>
#include <QString>

namespace damagedpage {

// Overwrites the page of the closed database at `path` that holds the first occurrence of `marker`
// (its UTF-8 bytes). False when the file cannot be read or written or holds no such text.
inline bool overwritePageHolding(const QString& path, const QString& marker) {
    QFile file(path);
    if (!file.open(QIODevice::ReadWrite))
        return false;
    const QByteArray bytes = file.readAll();
    if (bytes.size() < 100)
        return false;
    // The page size is stored big-endian at offset 16; 1 stands for 65536.
    const int stored = (quint8(bytes[16]) << 8) | quint8(bytes[17]);
    const qint64 pageSize = stored == 1 ? 65536 : stored;
    const qint64 at = bytes.indexOf(marker.toUtf8());
    if (at < 0 || pageSize < 512)
        return false;
    const qint64 pageStart = at - at % pageSize;
    if (pageStart == 0)
        return false; // the first page holds the schema; damaging it tests something else
    return file.seek(pageStart) && file.write(QByteArray(int(pageSize), '\xA5')) == pageSize;
}

} // namespace damagedpage
