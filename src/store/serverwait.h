#pragma once

#include <QString>
#include <functional>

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

} // namespace serverwait
