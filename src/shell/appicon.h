#pragma once

#include <QIcon>

// The program's icon (drawn for Hemlun: an invoice sheet with a stamp), for its windows and the
// tray, from the SVG with the 48 and 128 px renderings beside it.
QIcon appIcon();
