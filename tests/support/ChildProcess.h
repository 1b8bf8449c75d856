// Work in a child process of its own (fork), so that a test can end it the
// way a crash or kill -9 would and look at what it left. Native only.
#pragma once

#ifndef _WIN32

#include <functional>

#include <sys/types.h>

// Starts `work` in a child that ends as soon as `work` does, with status 0,
// or 1 when it threw; nothing of the test runs on in the child.
pid_t StartChild(const std::function<void()>& work);

// Waits for the child's end: its exit status, or -1 when a signal ended it.
int WaitForChild(pid_t child);

// Both: the exit status of `work` run in a child.
int RunInChild(const std::function<void()>& work);

#endif
