#pragma once
// Runs a function on a thread of its own with a small machine stack, so that a test shows that
// work on deeply nested data takes no stack per nesting level.
#include <pthread.h>

#include <cstddef>
#include <exception>
#include <functional>
#include <stdexcept>

namespace vnta::test {

inline constexpr size_t small_stack_bytes = 256 * 1024;

// Runs `body` on a thread with `stack_bytes` of stack and waits for it; an exception that
// leaves `body` is raised again on the calling thread.
inline void run_on_small_stack(const std::function<void()>& body, size_t stack_bytes = small_stack_bytes) {
    struct Call {
        const std::function<void()>* body;
        std::exception_ptr failure;
    } call{&body, nullptr};
    pthread_attr_t attributes;
    pthread_attr_init(&attributes);
    pthread_attr_setstacksize(&attributes, stack_bytes);
    pthread_t thread;
    const int started = pthread_create(
        &thread, &attributes,
        [](void* argument) -> void* {
            auto* c = static_cast<Call*>(argument);
            try {
                (*c->body)();
            } catch (...) {
                c->failure = std::current_exception();
            }
            return nullptr;
        },
        &call);
    pthread_attr_destroy(&attributes);
    if (started != 0) throw std::runtime_error("cannot start a thread");
    pthread_join(thread, nullptr);
    if (call.failure) std::rethrow_exception(call.failure);
}

}  // namespace vnta::test
