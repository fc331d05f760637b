/*
 * Starts one detached thread that collects both signals with sigwait(), so the handler runs as
 * ordinary code, free of a signal handler's limits.
 */
#include "platform/termination_signals.hpp"

#include <pthread.h>
#include <signal.h>

#include <cstdlib>
#include <thread>

namespace vnta::platform {

void watch_termination_signals(std::function<void()> handler) {
    sigset_t signals;
    sigemptyset(&signals);
    sigaddset(&signals, SIGTERM);
    sigaddset(&signals, SIGINT);
    if (pthread_sigmask(SIG_BLOCK, &signals, nullptr) != 0) return;
    std::thread([signals, handler = std::move(handler)] {
        bool first = true;
        for (;;) {
            int number = 0;
            if (sigwait(&signals, &number) != 0) continue;
            // Skips static destructors and exit handlers; a second SIGINT gives status 130.
            if (!first) std::_Exit(128 + number);
            first = false;
            if (handler) handler();
        }
    }).detach();
}

}  // namespace vnta::platform
