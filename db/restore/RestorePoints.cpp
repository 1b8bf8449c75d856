#include "RestorePoints.h"

#include "NewFile.h"
#include "SqlText.h"
#include "UserTexts.h"
#include "Utf8.h"

#include <sqlite3.h>

#include <cstdio>
#include <filesystem>
#include <functional>
#include <future>
#include <set>
#include <system_error>

namespace fs = std::filesystem;

namespace {

constexpr char16_t kIndexName[] = u"index.db";
constexpr char16_t kPointPrefix[] = u"point-";
constexpr char16_t kPointSuffix[] = u".zep";
constexpr char16_t kPartSuffix[] = u".part";
// Longer first lines are cut: the list is read on one line.
constexpr size_t kFirstLineChars = 80;

std::u16string Number(std::int64_t n)
{
    const std::string digits = std::to_string(n);
    return std::u16string(digits.begin(), digits.end());
}

// The set's full path, as one set has one folder however it was named.
std::u16string FullPath(const std::u16string& path)
{
    std::error_code ec;
    fs::path full = fs::absolute(fs::path(path), ec);
    if (ec)
        full = fs::path(path);
    std::u16string text = full.lexically_normal().u16string();
#ifdef _WIN32
    for (char16_t& ch : text)  // one file, however its name is cased
        if (ch >= u'A' && ch <= u'Z')
            ch = static_cast<char16_t>(ch - u'A' + u'a');
#endif
    return text;
}

// The file's name, to be read by a person, and a hash of its full path,
// so that two sets of one name never share a folder.
std::u16string FolderName(const std::u16string& fullPath)
{
    std::uint64_t hash = 14695981039346656037ull;
    for (const char c : ToUtf8(fullPath)) {
        hash ^= static_cast<unsigned char>(c);
        hash *= 1099511628211ull;
    }
    char hex[17];
    std::snprintf(hex, sizeof hex, "%016llx", static_cast<unsigned long long>(hash));
    std::u16string name = fs::path(fullPath).filename().u16string();
    name += u'-';
    for (const char* p = hex; *p; ++p)
        name += static_cast<char16_t>(*p);
    return name;
}

std::u16string Join(const std::u16string& folder, const std::u16string& name)
{
    return (fs::path(folder) / fs::path(name)).u16string();
}

std::u16string Quoted(std::u16string_view text) { return u"'" + QuoteText(text) + u"'"; }

std::u16string PointName(std::int64_t id) { return kPointPrefix + Number(id) + kPointSuffix; }

void Remove(const std::u16string& path)
{
    std::error_code ec;
    fs::remove(fs::path(path), ec);
    for (const char16_t* suffix : {u"-journal", u"-wal", u"-shm"})
        fs::remove(fs::path(path + suffix), ec);
}

// The index, made when the folder is new. Its own transactions keep it
// whole: a point is listed only after its copy is in place and checked, and
// unlisted before its copy is removed.
void OpenIndex(CppSQLite3DB& index, const std::u16string& folder)
{
    const std::u16string path = Join(folder, kIndexName);
    std::error_code ec;
    if (!fs::exists(fs::path(path), ec)) {
        fs::create_directories(fs::path(folder), ec);
        if (CreateNewFile(path) == NewFile::Failed)
            throw RestorePointError(std::u16string(kRestorePointFailedText) + u"无法创建文件夹 " + folder, false);
    }
    index.open(path.c_str());
    index.execDML(u"CREATE TABLE IF NOT EXISTS points(id INTEGER PRIMARY KEY, time INTEGER NOT NULL, "
                  u"setPath TEXT NOT NULL, command TEXT NOT NULL, firstLine TEXT NOT NULL, "
                  u"size INTEGER NOT NULL)");
}

std::vector<RestorePoint> ReadIndex(CppSQLite3DB& index, const std::u16string& folder)
{
    std::vector<RestorePoint> points;
    CppSQLite3Query q = index.execQuery(
        u"SELECT id, time, setPath, command, firstLine, size FROM points ORDER BY id DESC");
    for (; !q.eof(); q.nextRow()) {
        RestorePoint p;
        p.id = q.getInt64Field(u"id");
        p.time = static_cast<std::time_t>(q.getInt64Field(u"time"));
        p.setPath = q.getStringField(u"setPath");
        p.command = q.getStringField(u"command");
        p.firstLine = q.getStringField(u"firstLine");
        p.size = q.getInt64Field(u"size");
        p.file = Join(folder, PointName(p.id));
        points.push_back(std::move(p));
    }
    return points;
}

// Copies that a killed save or prune left unlisted.
void RemoveUnlisted(const std::u16string& folder, const std::vector<RestorePoint>& listed)
{
    std::set<std::u16string> keep{kIndexName, std::u16string(kIndexName) + u"-journal"};
    for (const RestorePoint& p : listed)
        keep.insert(PointName(p.id));
    std::error_code ec;
    std::vector<fs::path> stale;
    for (const fs::directory_entry& entry : fs::directory_iterator(fs::path(folder), ec)) {
        const std::u16string name = entry.path().filename().u16string();
        if (name.rfind(kPointPrefix, 0) == 0 && !keep.count(name))
            stale.push_back(entry.path());
    }
    for (const fs::path& path : stale)
        fs::remove(path, ec);
}

// While the copy is checked, a stop reaches the copy's connection.
class Watched {
public:
    Watched(const RestoreWatch& watch, CppSQLite3DB& copy, CppSQLite3DB& set)
        : m_watch(watch), m_set(set)
    {
        if (m_watch)
            m_watch(&copy);
    }
    ~Watched()
    {
        if (m_watch)
            m_watch(&m_set);
    }
    Watched(const Watched&) = delete;
    Watched& operator=(const Watched&) = delete;

private:
    const RestoreWatch& m_watch;
    CppSQLite3DB& m_set;
};

bool Interrupted(int code) { return (code & 0xFF) == SQLITE_INTERRUPT; }

std::u16string QuickCheck(CppSQLite3DB& copy)
{
    CppSQLite3Query q = copy.execQuery(u"PRAGMA quick_check");
    if (q.eof())
        return u"quick_check";
    const std::u16string result = q.fieldValue(0);
    return result == u"ok" ? std::u16string() : result;
}

// Has `toDisk` put the copy on the disk while the copy's connection checks
// it, then throws a stop, the check's failure or the disk's. (The future
// waits for its thread on every path; without a thread the copy goes to the
// disk after the check.)
void CheckBeside(CppSQLite3DB& copy, CppSQLite3DB& set, const RestoreWatch& watch,
                 const std::function<Written()>& toDisk)
{
    std::future<Written> written;
    try {
        written = std::async(std::launch::async, toDisk);
    } catch (const std::system_error&) {
    }
    std::u16string problem;
    {
        const Watched watched(watch, copy, set);
        problem = QuickCheck(copy);
    }
    const Written onDisk = written.valid() ? written.get() : toDisk();
    if (copy.isInterrupted() || set.isInterrupted())
        throw CppSQLite3Exception(SQLITE_INTERRUPT, u"interrupted");
    if (!problem.empty())
        throw RestorePointError(std::u16string(kRestorePointFailedText) + u"副本校验失败：" + problem,
                                false);
    // The engine's own words for a copy it could not write.
    if (onDisk == Written::DiskFull)
        throw CppSQLite3Exception(SQLITE_FULL, FromUtf8(sqlite3_errstr(SQLITE_FULL)));
    if (onDisk == Written::Failed)
        throw CppSQLite3Exception(SQLITE_IOERR_FSYNC, FromUtf8(sqlite3_errstr(SQLITE_IOERR)));
}

// The copy made in `part` itself, then checked while the system's cache
// goes to the disk.
void CopyThroughFile(CppSQLite3DB& set, const std::u16string& part, const RestoreWatch& watch)
{
    CppSQLite3DB copy;
    copy.open(part.c_str());
    // A new file that a crash leaves unlisted: it needs no journal, and no
    // sync at each step of the copy. It is synced once, whole, after.
    copy.execDML(u"PRAGMA journal_mode=OFF");
    copy.execDML(u"PRAGMA synchronous=OFF");
    set.backupTo(copy);
    CheckBeside(copy, set, watch,
                [&part] { return FlushToDisk(part) ? Written::OnDisk : Written::Failed; });
}

bool OutOfMemory(const CppSQLite3Exception& e)
{
    // The memory file tells a failed allocation as an I/O error of its own.
    const int code = e.errorCode() & 0xFF;
    return code == SQLITE_FULL || code == SQLITE_NOMEM || e.errorCode() == SQLITE_IOERR_NOMEM;
}

// The copy made in memory (no file writes while the set is read), then
// checked there while its very bytes are written to `part`: the check
// vouches for what is on the disk. False, with `part` untouched, when the
// set does not fit in `limit` or in the memory there is.
bool CopyThroughMemory(CppSQLite3DB& set, const std::u16string& part, std::int64_t limit,
                       const RestoreWatch& watch)
{
    const int pageSize = set.execScalar(u"PRAGMA page_size");
    if (static_cast<std::int64_t>(set.execScalar(u"PRAGMA page_count")) * pageSize > limit)
        return false;
    CppSQLite3DB copy;
    try {
        copy.openInMemory(limit);
        // A copy in memory takes the set's page size only when it is empty.
        copy.execDML((u"PRAGMA page_size=" + Number(pageSize)).c_str());
        copy.execDML(u"PRAGMA journal_mode=OFF");
        set.backupTo(copy);
    } catch (const CppSQLite3Exception& e) {
        if (OutOfMemory(e) && !set.isInterrupted())
            return false;
        throw;
    }
    const std::string_view image = copy.image();
    // A set in WAL mode makes a copy that the memory copy cannot read (it
    // has no WAL); the file takes it as before.
    if (image.size() < 100 || image[18] != 1 || image[19] != 1)
        return false;
    CheckBeside(copy, set, watch, [&part, image] { return WriteToDisk(part, image); });
    return true;
}

std::int64_t FileSize(const std::u16string& path)
{
    std::error_code ec;
    const auto size = fs::file_size(fs::path(path), ec);
    return ec ? 0 : static_cast<std::int64_t>(size);
}

// The points beyond the newest kKeptRestorePoints: unlisted first, then removed.
void Prune(CppSQLite3DB& index, const std::u16string& folder)
{
    std::vector<RestorePoint> points = ReadIndex(index, folder);
    if (points.size() <= static_cast<size_t>(kKeptRestorePoints))
        return;
    index.execDML((u"DELETE FROM points WHERE id <= " + Number(points[kKeptRestorePoints].id)).c_str());
    for (size_t i = kKeptRestorePoints; i < points.size(); ++i)
        Remove(points[i].file);
}

}  // namespace

RestorePointStore::RestorePointStore(const std::u16string& root, const std::u16string& setPath,
                                     std::int64_t memoryCopyLimit)
    : m_setPath(FullPath(setPath)), m_memoryCopyLimit(memoryCopyLimit)
{
    m_folder = Join(root, FolderName(m_setPath));
}

std::vector<RestorePoint> RestorePointStore::list() const
{
    std::error_code ec;
    if (!fs::exists(fs::path(Join(m_folder, kIndexName)), ec))
        return {};
    CppSQLite3DB index;
    OpenIndex(index, m_folder);
    return ReadIndex(index, m_folder);
}

RestorePoint RestorePointStore::saveUnpruned(CppSQLite3DB& set, const std::u16string& command,
                                             const std::u16string& firstLine, std::time_t now,
                                             const RestoreWatch& watch)
{
    CppSQLite3DB index;
    RestorePoint point;
    std::u16string part;
    try {
        OpenIndex(index, m_folder);
        const std::vector<RestorePoint> listed = ReadIndex(index, m_folder);
        RemoveUnlisted(m_folder, listed);
        point.id = listed.empty() ? 1 : listed.front().id + 1;
        point.time = now;
        point.setPath = m_setPath;
        point.command = command;
        point.firstLine = firstLine;
        point.file = Join(m_folder, PointName(point.id));
        part = point.file + kPartSuffix;
        if (CreateNewFile(part) != NewFile::Created)
            throw RestorePointError(std::u16string(kRestorePointFailedText) + u"无法创建文件：" + part,
                                    false);
        if (!CopyThroughMemory(set, part, m_memoryCopyLimit, watch))
            CopyThroughFile(set, part, watch);
        point.size = FileSize(part);
        if (!RenameDurably(part, point.file))
            throw RestorePointError(std::u16string(kRestorePointFailedText) + u"无法命名文件：" +
                                        point.file,
                                    false);
        part = point.file;  // removed again if it cannot be listed
        index.execDML((u"INSERT INTO points VALUES(" + Number(point.id) + u", " +
                       Number(static_cast<std::int64_t>(now)) + u", " + Quoted(m_setPath) + u", " +
                       Quoted(command) + u", " + Quoted(firstLine) + u", " +
                       Number(point.size) + u")")
                          .c_str());
        part.clear();
    } catch (const CppSQLite3Exception& e) {
        if (!part.empty())
            Remove(part);
        if (Interrupted(e.errorCode()) || set.isInterrupted())
            throw RestorePointError(kRestorePointStoppedText, true);
        throw RestorePointError(std::u16string(kRestorePointFailedText) + e.errorMessage(), false);
    } catch (...) {
        if (!part.empty())
            Remove(part);
        throw;
    }
    return point;
}

void RestorePointStore::prune() const
{
    try {
        CppSQLite3DB index;
        OpenIndex(index, m_folder);
        Prune(index, m_folder);
    } catch (const CppSQLite3Exception&) {
        // Kept one more than asked; the next save prunes again.
    } catch (const RestorePointError&) {
    }
}

RestorePoint RestorePointStore::save(CppSQLite3DB& set, const std::u16string& command,
                                     const std::u16string& firstLine, std::time_t now,
                                     const RestoreWatch& watch)
{
    RestorePoint point = saveUnpruned(set, command, firstLine, now, watch);
    // The new point is saved and checked: only now may old ones go.
    prune();
    return point;
}

std::optional<RestorePoint> RestorePointStore::restore(CppSQLite3DB& set,
                                                       const RestorePoint& point, std::time_t now,
                                                       bool saveFirst, const RestoreWatch& watch)
{
    CppSQLite3DB from;
    try {
        from.openReadOnly(point.file.c_str());
    } catch (const CppSQLite3Exception& e) {
        throw RestorePointError(std::u16string(kRestoreFailedText) + e.errorMessage(), false);
    }
    std::optional<RestorePoint> before;
    if (saveFirst)  // unpruned until the restore is over: it may be the oldest
        before = saveUnpruned(set, u"restore", u"", now, watch);
    try {
        from.backupTo(set);
    } catch (const CppSQLite3Exception& e) {
        prune();
        if (Interrupted(e.errorCode()) || set.isInterrupted())
            throw RestorePointError(kRestoreStoppedText, true);
        throw RestorePointError(std::u16string(kRestoreFailedText) + e.errorMessage(), false);
    }
    from.close();
    prune();
    return before;
}

bool RestorePointNotSaved(const RestorePointError& error)
{
    const std::u16string_view failed = kRestorePointFailedText;
    return !error.stopped() && error.message().compare(0, failed.size(), failed) == 0;
}

std::u16string ScriptFirstLine(std::u16string_view script)
{
    size_t start = 0;
    while (start < script.size()) {
        size_t end = script.find_first_of(u"\r\n", start);
        if (end == std::u16string_view::npos)
            end = script.size();
        std::u16string_view line = script.substr(start, end - start);
        const size_t first = line.find_first_not_of(u" \t\uFEFF");
        if (first != std::u16string_view::npos) {
            line.remove_prefix(first);
            std::u16string text(line.substr(0, kFirstLineChars));
            while (!text.empty() && (text.back() == u' ' || text.back() == u'\t'))
                text.pop_back();
            if (line.size() > kFirstLineChars)
                text += u"…";
            return text;
        }
        start = end + 1;
    }
    return {};
}

namespace {

std::u16string Stamp(std::time_t time, const char* format)
{
    char text[64];
    const std::tm* local = std::localtime(&time);
    if (!local || std::strftime(text, sizeof text, format, local) == 0)
        return {};
    return FromUtf8(text);
}

}  // namespace

std::u16string RestorePointClock(const RestorePoint& point) { return Stamp(point.time, "%H:%M:%S"); }

std::u16string RestorePointTime(const RestorePoint& point) { return Stamp(point.time, "%Y-%m-%d %H:%M:%S"); }

std::u16string RestorePointLine(int number, const RestorePoint& point)
{
    std::u16string line = Number(number) + u"  " + RestorePointTime(point) + u"  " +
                          point.command + u"  " + Number(point.size) + u" 字节";
    if (!point.firstLine.empty())
        line += u"  " + point.firstLine;
    return line;
}
