#pragma once

// Runs a command's entry point in the test's own process with its standard output and standard
// error caught, as the operator's terminal would show them.

#include <QFile>
#include <QString>
#include <QTemporaryDir>
#include <cstdio>
#include <functional>
#include <unistd.h>

inline int runCaptured(const std::function<int()>& run, QString* printed = nullptr, QString* said = nullptr) {
    QTemporaryDir capture;
    std::fflush(stdout);
    std::fflush(stderr);
    const int savedOut = dup(fileno(stdout)), savedErr = dup(fileno(stderr));
    FILE* out = std::fopen(QFile::encodeName(capture.filePath(QStringLiteral("out"))).constData(), "w");
    FILE* err = std::fopen(QFile::encodeName(capture.filePath(QStringLiteral("err"))).constData(), "w");
    dup2(fileno(out), fileno(stdout));
    dup2(fileno(err), fileno(stderr));
    const int status = run();
    std::fflush(stdout);
    std::fflush(stderr);
    dup2(savedOut, fileno(stdout));
    dup2(savedErr, fileno(stderr));
    close(savedOut);
    close(savedErr);
    std::fclose(out);
    std::fclose(err);
    const auto read = [&capture](const char* name) {
        QFile f(capture.filePath(QString::fromLatin1(name)));
        return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
    };
    if (printed)
        *printed = read("out");
    if (said)
        *said = read("err");
    return status;
}
