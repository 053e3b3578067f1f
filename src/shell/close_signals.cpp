/*
 * SIGTERM and SIGINT both run a handler that only raises a flag; the game learns of the request
 * when it asks CloseRequested.
 */
#include "shell/close_signals.h"
#include "shell/close_signals_testing.h"

#include <csignal>

namespace
{
// A handler may write this type without a lock.
volatile std::sig_atomic_t closeRequested = 0;

void RequestClose(int)
{
    closeRequested = 1;
}
} // namespace

void HandleCloseSignals()
{
    struct sigaction action = {};
    action.sa_handler = RequestClose;
    sigemptyset(&action.sa_mask);
    sigaction(SIGTERM, &action, nullptr);
    sigaction(SIGINT, &action, nullptr);
}

bool CloseRequested()
{
    return closeRequested != 0;
}

void ResetCloseRequest()
{
    closeRequested = 0;
}
