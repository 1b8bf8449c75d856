// Restore points: before a command first changes an account set, a whole
// copy of it as it was, so that the change can be undone. The copies live
// in the user's own folder (the host product's may be read-only), one
// subfolder per account set, with an index that is itself a small database
// so that a crash at any moment leaves it whole.
#pragma once

#include "CppSQLite3U.h"

#include <cstdint>
#include <ctime>
#include <functional>
#include <optional>
#include <string>
#include <vector>

// Why no point was saved or no restore was made; the account set is as it
// was then.
class RestorePointError {
public:
    RestorePointError(std::u16string message, bool stopped)
        : m_strMessage(std::move(message)), m_bStopped(stopped)
    {
    }
    const std::u16string& message() const { return m_strMessage; }
    bool stopped() const { return m_bStopped; }

private:
    std::u16string m_strMessage;
    bool m_bStopped;
};

// True when a restore failed at saving its own point first: nothing was
// restored, and the restore may still be made without that point.
bool RestorePointNotSaved(const RestorePointError& error);

struct RestorePoint {
    std::int64_t id = 0;  // grows with every point of the set
    std::time_t time = 0;
    std::u16string setPath;
    std::u16string command;    // run, verify, restore
    std::u16string firstLine;  // the script's, for a run
    std::int64_t size = 0;     // bytes of the copy
    std::u16string file;       // the copy
};

// The folder all points go to: natively $XDG_STATE_HOME/acctmgr/restore-points
// ($HOME/.local/state without it), on Windows %LOCALAPPDATA%\AcctMgr\RestorePoints.
// Empty when the environment names none.
std::u16string RestorePointsRoot();

// How many points of one set are kept.
constexpr int kKeptRestorePoints = 10;

// Told which connection a stop must reach while the work is on it: the
// copy's while it is checked, the set's again after that.
using RestoreWatch = std::function<void(CppSQLite3DB*)>;

// Sets up to this size are copied through memory, which is faster; larger
// ones, and any where the memory runs short, through the copy's file.
constexpr std::int64_t kRestorePointMemoryCopyLimit = std::int64_t{256} << 20;

// The points of the account set at `setPath` under `root`.
class RestorePointStore {
public:
    RestorePointStore(const std::u16string& root, const std::u16string& setPath,
                      std::int64_t memoryCopyLimit = kRestorePointMemoryCopyLimit);

    // Newest first. None when the set has no folder yet.
    std::vector<RestorePoint> list() const;

    // Copies `set` (the engine's online backup: consistent while another
    // program has it open), checks the copy with quick_check, has it on the
    // disk, and only then lists it; after that the oldest beyond kKeptRestorePoints go. Throws
    // RestorePointError (nothing listed, no copy left) when any of it fails
    // or is stopped (interrupt() of `set`).
    RestorePoint save(CppSQLite3DB& set, const std::u16string& command,
                      const std::u16string& firstLine, std::time_t now,
                      const RestoreWatch& watch = {});

    // Saves the set's present state as a point of its own (unless not
    // `saveFirst`), then writes the
    // whole set from `point` in one transaction of the set's (the online
    // backup into it): the set ends as the point or as it was. The host
    // product's lock is waited for with the set's busy timeout; a stop ends
    // it with nothing changed. Returns the point saved first.
    std::optional<RestorePoint> restore(CppSQLite3DB& set, const RestorePoint& point,
                                        std::time_t now, bool saveFirst = true,
                                        const RestoreWatch& watch = {});

    const std::u16string& folder() const { return m_folder; }

private:
    RestorePoint saveUnpruned(CppSQLite3DB& set, const std::u16string& command,
                              const std::u16string& firstLine, std::time_t now,
                              const RestoreWatch& watch);
    void prune() const;

    std::u16string m_folder;
    std::u16string m_setPath;
    std::int64_t m_memoryCopyLimit;
};

// The first line of a script that is not blank, cut to a readable length.
std::u16string ScriptFirstLine(std::u16string_view script);
// One line of `acctmgr restore --list`: "N  YYYY-MM-DD HH:MM:SS  command  size 字节  first line".
std::u16string RestorePointLine(int number, const RestorePoint& point);
// "HH:MM:SS" of the point's local time.
std::u16string RestorePointClock(const RestorePoint& point);
// "YYYY-MM-DD HH:MM:SS" of the point's local time.
std::u16string RestorePointTime(const RestorePoint& point);
