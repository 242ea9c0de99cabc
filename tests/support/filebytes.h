#pragma once

// Whole-file reads and writes for tests that check a file is left byte for byte as it was.

#include <QByteArray>
#include <QFile>
#include <QString>

namespace filebytes {

// The file's content; empty when it cannot be read.
inline QByteArray read(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Replaces the file's content; false when it cannot be written.
inline bool write(const QString& path, const QByteArray& content) {
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(content) == content.size();
}

} // namespace filebytes
