/*
 * Reads the skin file as UTF-8 text into the application's style sheet; an unopenable file changes
 * nothing.
 */
#include "shell/stylesheet.h"

#include <QApplication>
#include <QDir>
#include <QFile>

bool applyStyleSheet(QApplication& app, const QString& dataFolder) {
    QFile file(QDir(dataFolder).filePath(QStringLiteral("She/skinh.she")));
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return false;
    app.setStyleSheet(QString::fromUtf8(file.readAll()));
    return true;
}
