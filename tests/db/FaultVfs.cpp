/*
 * Registers a shim VFS in front of the engine's default one, forwards file calls to it, and counts
 * or interrupts writes and syncs on the way. Open wraps each real file in a File, whose method
 * table leads the engine back to the functions here. The FaultVfs methods only set or read one
 * global State that these functions consult, so budgets and counters span all files together,
 * journals included. Connections should be closed before the object goes, because their callbacks
 * keep using that state.
 */
#include "FaultVfs.h"

#include <sqlite3.h>

#include <cstdlib>
#include <cstring>

namespace {

// One layer at a time: the engine knows it by name, and tests run one by one.
struct State {
    sqlite3_vfs* real = nullptr;
    sqlite3_vfs shim{};
    // Bytes that may still be written: 0 is a full disk, a negative value no limit.
    std::int64_t budget = -1;
    bool readOnly = false;
    int exitCode = 0;
    // Compared with the running count of syncs, not a countdown; 0 means disarmed. exitAtWrite
    // works the same way on writes.
    int exitAtSync = 0;
    int exitAtWrite = 0;
    std::int64_t written = 0;
    int writes = 0;
    int syncs = 0;
} g;

// base must stay first, because the engine's sqlite3_file pointer is cast straight to File.
struct File {
    sqlite3_file base;
    sqlite3_file* real;  // the real layer's file, right after this one
};

sqlite3_file* Real(sqlite3_file* f)
{
    return reinterpret_cast<File*>(f)->real;
}

int Close(sqlite3_file* f)
{
    return Real(f)->pMethods->xClose(Real(f));
}

int Read(sqlite3_file* f, void* buf, int n, sqlite3_int64 off)
{
    return Real(f)->pMethods->xRead(Real(f), buf, n, off);
}

int Write(sqlite3_file* f, const void* buf, int n, sqlite3_int64 off)
{
    // Counted before any fault applies, so a refused write counts too.
    ++g.writes;
    // _Exit runs no destructors, so nothing rolls back or closes the database and a hot journal
    // stays behind as after a crash.
    if (g.exitAtWrite && g.writes >= g.exitAtWrite)
        std::_Exit(g.exitCode);
    if (g.budget >= 0) {
        // With a budget of 5000, one 4096-byte write passes and leaves 904. The next one fails and
        // drops the budget to 0, so a later 500-byte write fails as well.
        if (n > g.budget) {
            g.budget = 0;
            return SQLITE_FULL;
        }
        g.budget -= n;
    }
    g.written += n;
    return Real(f)->pMethods->xWrite(Real(f), buf, n, off);
}

int Truncate(sqlite3_file* f, sqlite3_int64 size)
{
    return Real(f)->pMethods->xTruncate(Real(f), size);
}

int Sync(sqlite3_file* f, int flags)
{
    ++g.syncs;
    if (g.exitAtSync && g.syncs >= g.exitAtSync)
        std::_Exit(g.exitCode);
    return Real(f)->pMethods->xSync(Real(f), flags);
}

int FileSize(sqlite3_file* f, sqlite3_int64* size)
{
    return Real(f)->pMethods->xFileSize(Real(f), size);
}

int Lock(sqlite3_file* f, int level)
{
    return Real(f)->pMethods->xLock(Real(f), level);
}

int Unlock(sqlite3_file* f, int level)
{
    return Real(f)->pMethods->xUnlock(Real(f), level);
}

int CheckReservedLock(sqlite3_file* f, int* out)
{
    return Real(f)->pMethods->xCheckReservedLock(Real(f), out);
}

int FileControl(sqlite3_file* f, int op, void* arg)
{
    return Real(f)->pMethods->xFileControl(Real(f), op, arg);
}

int SectorSize(sqlite3_file* f)
{
    return Real(f)->pMethods->xSectorSize(Real(f));
}

int DeviceCharacteristics(sqlite3_file* f)
{
    return Real(f)->pMethods->xDeviceCharacteristics(Real(f));
}

// Version 1: no shared memory and no memory mapping, so that every page
// goes through Write (the account sets use the rollback journal anyway).
const sqlite3_io_methods kMethods = {
    1,
    Close,
    Read,
    Write,
    Truncate,
    Sync,
    FileSize,
    Lock,
    Unlock,
    CheckReservedLock,
    FileControl,
    SectorSize,
    DeviceCharacteristics,
    nullptr,
    nullptr,
    nullptr,
    nullptr,
    nullptr,
    nullptr,
};

int Open(sqlite3_vfs*, const char* name, sqlite3_file* f, int flags, int* outFlags)
{
    File* file = reinterpret_cast<File*>(f);
    // The engine calls xClose whenever pMethods is set, even after a failed open. It is therefore
    // set below only if the real layer set its own.
    file->base.pMethods = nullptr;
    // The real file's memory follows this struct in the same block, which the engine allocates
    // with szOsFile bytes.
    file->real = reinterpret_cast<sqlite3_file*>(file + 1);
    if (g.readOnly)
        flags = (flags & ~(SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE)) | SQLITE_OPEN_READONLY;
    const int rc = g.real->xOpen(g.real, name, file->real, flags, outFlags);
    if (file->real->pMethods)
        file->base.pMethods = &kMethods;
    return rc;
}

int Delete(sqlite3_vfs*, const char* name, int syncDir)
{
    return g.real->xDelete(g.real, name, syncDir);
}

int Access(sqlite3_vfs*, const char* name, int flags, int* out)
{
    return g.real->xAccess(g.real, name, flags, out);
}

int FullPathname(sqlite3_vfs*, const char* name, int n, char* out)
{
    return g.real->xFullPathname(g.real, name, n, out);
}

}  // namespace

FaultVfs::FaultVfs()
{
    // Clears counters and armed faults left by an earlier object. The real layer must be looked up
    // before the shim becomes the default, or the shim would forward to itself.
    g = State();
    g.real = sqlite3_vfs_find(nullptr);
    // Everything not overridden is the real layer's own (randomness, time,
    // sleep, dynamic loading).
    g.shim = *g.real;
    g.shim.iVersion = g.real->iVersion;
    // Room for both structs, as Open lays them out.
    g.shim.szOsFile = static_cast<int>(sizeof(File)) + g.real->szOsFile;
    g.shim.pNext = nullptr;
    g.shim.zName = "fault";
    g.shim.xOpen = Open;
    g.shim.xDelete = Delete;
    g.shim.xAccess = Access;
    g.shim.xFullPathname = FullPathname;
    sqlite3_vfs_register(&g.shim, 1);
}

FaultVfs::~FaultVfs()
{
    sqlite3_vfs_unregister(&g.shim);
    // Registering a known VFS again is allowed and makes it the default once more.
    sqlite3_vfs_register(g.real, 1);
}

void FaultVfs::FailWritesAfter(std::int64_t bytes)
{
    g.budget = bytes;
}

void FaultVfs::OpenReadOnly(bool readOnly)
{
    g.readOnly = readOnly;
}

void FaultVfs::ExitAtSync(int n, int exitCode)
{
    // Turns "n from now" into an absolute count: after 3 syncs, n = 2 stores 5, and the fifth sync
    // ends the process before it reaches the real layer.
    g.exitAtSync = n ? g.syncs + n : 0;
    // Shared with ExitAtWrite, so the later call decides the code for both.
    g.exitCode = exitCode;
}

void FaultVfs::ExitAtWrite(int n, int exitCode)
{
    g.exitAtWrite = n ? g.writes + n : 0;
    g.exitCode = exitCode;
}

std::int64_t FaultVfs::BytesWritten() const
{
    // Leaves out refused writes, unlike the count from Writes.
    return g.written;
}

int FaultVfs::Writes() const
{
    return g.writes;
}

int FaultVfs::Syncs() const
{
    return g.syncs;
}
