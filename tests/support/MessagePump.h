// Waiting for the user-interface state under Wine without sleeping: pump
// this thread's messages until a condition holds, with a bound.
#pragma once

#include <windows.h>

#include <functional>

// Dispatches messages (and waits for new ones) until done() is true or
// timeoutMs has passed; returns done()'s last value.
bool PumpUntil(const std::function<bool()>& done, unsigned timeoutMs = 5000);

// Dispatches what is queued now, without waiting.
void PumpPending();

// As PumpUntil, but each message goes to `process` instead of being
// dispatched (a dialog's own modal-loop step, say).
bool PumpUntil(const std::function<bool()>& done, unsigned timeoutMs,
               const std::function<void(MSG&)>& process);
