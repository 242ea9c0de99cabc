#pragma once

#include <functional>

class QWidget;

// Runs `action` once, just after `window` is first shown: queued, so that the window is on screen
// before whatever `action` opens over it. A window made long before it is shown (the main window
// waits behind the login) thus opens its first-start help at the right moment.
void onFirstShow(QWidget* window, std::function<void()> action);
