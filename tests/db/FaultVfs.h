// A file system layer for the engine that fails the way disks and crashes do.
// While an object lives it is the engine's default, so every connection the
// wrapper opens goes through it; it passes everything on to the real layer
// until a fault is armed.
#pragma once

#include <cstdint>

class FaultVfs {
public:
    FaultVfs();
    ~FaultVfs();
    FaultVfs(const FaultVfs&) = delete;
    FaultVfs& operator=(const FaultVfs&) = delete;

    // A full disk: after `bytes` more bytes every write fails with
    // SQLITE_FULL (a write across the limit writes nothing). Negative: never.
    void FailWritesAfter(std::int64_t bytes);
    // A file the process may only read: every open is a read-only open.
    void OpenReadOnly(bool readOnly);
    // A crash: the process ends at once with `exitCode` when it is about to
    // make its n-th sync, or its n-th write, from now on. 0: never.
    void ExitAtSync(int n, int exitCode);
    void ExitAtWrite(int n, int exitCode);

    // What went through since the object was made.
    std::int64_t BytesWritten() const;
    int Writes() const;
    int Syncs() const;
};
