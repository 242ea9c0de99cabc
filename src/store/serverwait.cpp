#include "store/serverwait.h"

namespace serverwait {
namespace {

Handler& slot() {
    thread_local Handler handler;
    return handler;
}

} // namespace

void install(Handler handler) {
    slot() = std::move(handler);
}

const Handler& current() {
    return slot();
}

} // namespace serverwait
