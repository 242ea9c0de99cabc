/*
 * Keeps, for each thread separately, an installed wait handler and a pending lock-timeout note.
 * takeLockTimeout returns the note and clears it, so each note is taken once.
 */
#include "store/serverwait.h"

#include <utility>

namespace serverwait {
namespace {

Handler& slot() {
    thread_local Handler handler;
    return handler;
}

std::optional<QString>& lockTimeout() {
    thread_local std::optional<QString> holder;
    return holder;
}

} // namespace

void install(Handler handler) {
    slot() = std::move(handler);
}

const Handler& current() {
    return slot();
}

void noteLockTimeout(const QString& holder) {
    lockTimeout() = holder;
}

std::optional<QString> takeLockTimeout() {
    return std::exchange(lockTimeout(), std::nullopt);
}

} // namespace serverwait
