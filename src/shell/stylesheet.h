#pragma once

#include <QString>

class QApplication;

// The program's look: the style sheet She/skinh.she of the data folder, when present, applied to
// every window. Returns false when there is no such file (the plain look stays).
bool applyStyleSheet(QApplication& app, const QString& dataFolder);
