#pragma once

#include <QStringList>

// `hemlun --version`: prints the program's version, needing no screen and no data folder.
namespace versioncommand {

bool isVersionCommand(const QStringList& arguments);
// "Hemlun 1.0" (the release text the windows show) and a line break on stdout; returns the exit
// code.
int run();

} // namespace versioncommand
