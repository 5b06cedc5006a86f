#include "ProgramSignals.h"

#include <pthread.h>

#include <csignal>
#include <cstddef>
#include <mutex>

namespace dbxfb {

namespace {

constexpr int kSignals[] = {SIGINT, SIGTERM};
constexpr std::size_t kCount = std::size(kSignals);

std::mutex mutex;
int holders = 0;                     // ProgramSignals alive, under mutex
struct sigaction program[kCount];    // the program's dispositions while holders > 0

std::size_t indexOf(int sig) { return sig == kSignals[0] ? 0 : 1; }

// Does what the program's disposition would have done. Only async-signal-safe calls.
void forward(int sig, siginfo_t* info, void* context) {
    const struct sigaction& own = program[indexOf(sig)];
    if (own.sa_flags & SA_SIGINFO) {
        own.sa_sigaction(sig, info, context);
    } else if (own.sa_handler == SIG_DFL) {
        // The default action ends the process by this signal, as if nothing had been in between.
        struct sigaction byDefault = {};
        byDefault.sa_handler = SIG_DFL;
        sigaction(sig, &byDefault, nullptr);
        sigset_t only;
        sigemptyset(&only);
        sigaddset(&only, sig);
        raise(sig);
        pthread_sigmask(SIG_UNBLOCK, &only, nullptr);
    } else if (own.sa_handler != SIG_IGN) {
        own.sa_handler(sig);
    }
}

}  // namespace

ProgramSignals::ProgramSignals() {
    std::lock_guard lock(mutex);
    if (holders++ > 0) return;
    struct sigaction forwarder = {};
    forwarder.sa_sigaction = forward;
    forwarder.sa_flags = SA_SIGINFO | SA_RESTART;
    sigemptyset(&forwarder.sa_mask);
    // Read first, so that a signal arriving the moment the forwarder is in place finds them.
    for (std::size_t i = 0; i < kCount; ++i) sigaction(kSignals[i], nullptr, &program[i]);
    for (int sig : kSignals) sigaction(sig, &forwarder, nullptr);
}

ProgramSignals::~ProgramSignals() {
    std::lock_guard lock(mutex);
    if (--holders > 0) return;
    for (std::size_t i = 0; i < kCount; ++i) sigaction(kSignals[i], &program[i], nullptr);
}

}  // namespace dbxfb
