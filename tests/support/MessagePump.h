// Waiting for the user-interface state under Wine without sleeping: pump
// this thread's messages until a condition holds, with a bound.
#pragma once

#include <functional>

// Dispatches messages (and waits for new ones) until done() is true or
// timeoutMs has passed; returns done()'s last value.
bool PumpUntil(const std::function<bool()>& done, unsigned timeoutMs = 5000);

// Dispatches what is queued now, without waiting.
void PumpPending();
