// 还原…: the open set put back to one of its restore points. The core saves
// the present state as a point of its own first, then writes the whole set
// from the chosen one in one transaction: the set ends as the point or as
// it was.
#include "AcctDbTools.h"

#include "BaseControl.h"
#include "RestorePointDialog.h"
#include "UserTexts.h"

#include <ctime>
#include <memory>
#include <new>
#include <utility>

namespace {

// The window's names of the commands that take a point.
std::u16string CommandName(const std::u16string& command)
{
    if (command == u"run")
        return u"执行脚本";
    if (command == u"verify")
        return u"校对账户数据";
    if (command == u"restore")
        return u"还原";
    return command;
}

// One line of the dialog's list: when, by which command, and the script's
// first line for a run.
CString ChoiceLine(const RestorePoint& point)
{
    std::u16string line = RestorePointTime(point) + u"  " + CommandName(point.command);
    if (!point.firstLine.empty())
        line += u"  " + point.firstLine;
    return FromU16(line);
}

}  // namespace

void CAcctDbTools::OnRestore()
{
    if (!EndScriptTransaction())
        return;  // the restore's own transaction cannot start inside the script's
    try {
        if (!m_db.isOpen()) {
            ShowMessageBox(nullptr, WithNoDatabaseReason(FromU16(kNoRestorePointsText).c_str()).c_str(),
                           MessageBoxStyle::Notice, 0, 0);
            return;
        }
        const std::u16string root = RestorePointsRoot();
        const RestorePointStore store(root, ToU16(m_strDbPath));
        std::vector<RestorePoint> points;
        try {
            if (!root.empty())
                points = store.list();
        } catch (const CppSQLite3Exception& e) {
            const std::u16string said = std::u16string(kRestoreIndexUnreadableText) + u"\r\n" + store.folder() +
                                        u"：" + e.errorMessage();
            ShowMessageBox(nullptr, FromU16(said).c_str(), MessageBoxStyle::Error, 0, 0);
            return;
        } catch (const RestorePointError& e) {
            ShowMessageBox(nullptr, FromU16(e.message()).c_str(), MessageBoxStyle::Error, 0, 0);
            return;
        }
        if (points.empty()) {
            ShowMessageBox(nullptr, FromU16(kNoRestorePointsText).c_str(), MessageBoxStyle::Notice, 0, 0);
            return;
        }
        std::vector<CString> lines;
        for (const RestorePoint& point : points)
            lines.push_back(ChoiceLine(point));
        CRestorePointDialog dialog(&m_owner, std::move(lines));
        const std::optional<size_t> chosen = dialog.Choose();
        if (!chosen)
            return;
        const RestorePoint& point = points[*chosen];
        const CString question = kAskRestore + FromU16(RestorePointTime(point)) + kAskRestoreEnd;
        if (ShowChoiceBox(nullptr, question.c_str(), MessageBoxStyle::Warning, {kAnswerYes, kAnswerNo}) != 0)
            return;
        StartRestore(point, true);
    } catch (const std::bad_alloc&) {
        ReportOutOfMemory();
    }
}

void CAcctDbTools::StartRestore(const RestorePoint& point, bool bSaveFirst)
{
    // Written on the work's thread, read by the report once it has ended.
    const auto saved = std::make_shared<std::optional<RestorePoint>>();
    LongCommand restore;
    restore.start.stage = bSaveFirst ? WorkStage::SaveRestorePoint : WorkStage::Restore;
    restore.work = [this, saved, point, bSaveFirst, path = ToU16(m_strDbPath)](WorkSink& sink) {
        RestorePointStore store(RestorePointsRoot(), path);
        // A stop reaches the copy while it is checked. The watch's return
        // to the set says that the point of its own is copied and checked.
        const RestoreWatch watch = [this, &sink](CppSQLite3DB* db) {
            sink.Watch(db == &m_db ? nullptr : db);
            if (db == &m_db)
                sink.Publish({WorkStage::Restore, 0, 0});
        };
        *saved = store.restore(m_db, point, std::time(nullptr), bSaveFirst, watch);
    };
    restore.report = [this, saved, point](const WorkEnd& end) { ReportRestore(end, point, *saved); };
    m_work.Start(std::move(restore));
}

void CAcctDbTools::ReportRestore(const WorkEnd& end, const RestorePoint& point,
                                 const std::optional<RestorePoint>& saved)
{
    if (!end.error) {
        CString said;
        if (saved)
            said = FromU16(kRestorePointSavedText + RestorePointClock(*saved)) + L"，";
        m_status.SetWindowText(said + kStatusRestored + FromU16(RestorePointTime(point)) + kStatusRestoredEnd);
        return;
    }
    // Whatever ended it, the set is as it was: the restore is one
    // transaction, and the point of its own comes before it.
    try {
        std::rethrow_exception(end.error);
    } catch (const RestorePointError& e) {
        if (e.stopped() || end.bStopped) {
            ShowMessageBox(nullptr, FromU16(kRestoreStoppedText).c_str(), MessageBoxStyle::Notice, 0, 0);
        } else if (RestorePointNotSaved(e)) {
            // Nothing is open on the set while the user decides.
            const CString question = FromU16(e.message()) + kAskRestoreWithoutPoint;
            if (ShowChoiceBox(nullptr, question.c_str(), MessageBoxStyle::Warning, {kAnswerYes, kAnswerNo}) == 0)
                StartRestore(point, false);
        } else {
            ShowMessageBox(nullptr, FromU16(e.message()).c_str(), MessageBoxStyle::Error, 0, 0);
        }
    } catch (const std::bad_alloc&) {
        ReportOutOfMemory();
    } catch (...) {
        const CString said = end.bStopped ? FromU16(kRestoreStoppedText) : FromU16(kRestoreFailedText);
        ShowMessageBox(nullptr, said.c_str(), end.bStopped ? MessageBoxStyle::Notice : MessageBoxStyle::Error, 0, 0);
    }
}
