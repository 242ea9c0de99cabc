#pragma once

#include "app/singleinstance.h"

class QWidget;

// Takes the data folder for this program, telling the operator when it cannot: another copy
// running (the system's message), an unconfirmed lock (asks whether to take it over), or a lock
// that cannot be made (why and where). True when the program may go on.
bool claimDataFolder(SingleInstance& instance, QWidget* parent = nullptr);
