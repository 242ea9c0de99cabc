#pragma once

#include <QString>
#include <functional>
#include <optional>

// How a thread waits for the server's answer to a statement that takes longer than a moment. A
// window's thread installs a wait that keeps its windows painting and offers 取消; any other thread
// (a worker, a command) waits plainly.
namespace serverwait {

// How long a statement is waited for before the installed wait takes over.
constexpr int kQuietMs = 300;

// Waits until `answered` is true, looking again whenever `socket` has something to read and now
// and then besides; `why` says what is waited for once that is known (empty until then). False
// when the operator gave up waiting.
using Handler = std::function<bool(int socket, const std::function<bool()>& answered,
                                   const std::function<QString()>& why)>;

// Installs `handler` for the calling thread (an empty one removes it).
void install(Handler handler);
// The calling thread's handler; empty when none is installed.
const Handler& current();

// A statement of the calling thread stopped by its lock time limit notes what held the lock
// (empty when unknown), so that a command can name it when it gives up.
void noteLockTimeout(const QString& holder);
// The calling thread's last such note since the last take; none when no lock time limit was met.
std::optional<QString> takeLockTimeout();

} // namespace serverwait
