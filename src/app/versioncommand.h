#pragma once

#include <QStringList>

// `hemlun --version`: prints the program's version, needing no screen and no data folder.
namespace versioncommand {

bool isVersionCommand(const QStringList& arguments);
// "Hemlun 1.0.0" and a line break on stdout; returns the exit code.
int run();

} // namespace versioncommand
