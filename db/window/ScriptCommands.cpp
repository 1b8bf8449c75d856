// Running, loading and saving the script editor's text.
#include "AcctDbTools.h"

#include "BaseControl.h"
#include "ScriptFile.h"
#include "ScriptRunner.h"

void CAcctDbTools::OnRunScript()
{
    SetCursor(LoadCursorW(nullptr, IDC_WAIT));
    CString script = m_script.GetWindowText();
    if (script.empty())
        return;
    std::u16string result = RunScript(m_db, ToU16(script));
    m_output.SetWindowText(FromU16(result));
    SetCursor(nullptr);
}

void CAcctDbTools::OnLoadScript()
{
    std::optional<CString> chosen = AskForFile(true, L"", L"支持文件格式(*.sql)|*.sql||", L"*.sql", L"");
    if (!chosen || chosen->empty())
        return;
    // The editor and the remembered path change only once the file is read:
    // a failed load must not lose the script being edited.
    LoadedScript loaded = LoadScriptFile(ToU16(*chosen));
    if (loaded.status == LoadStatus::Missing) {
        ShowMessageBox(nullptr, kMsgLoadMissing, 0x40, 0, 0);
        return;
    }
    if (loaded.status == LoadStatus::Unreadable) {
        ShowMessageBox(nullptr, kMsgLoadFailed, 0x40, 0, 0);
        return;
    }
    m_script.SetWindowText(FromU16(loaded.text));
    m_strScriptPath = *chosen;
}

void CAcctDbTools::OnSaveScript() { SaveScript(m_strScriptPath); }

void CAcctDbTools::SaveScript(CString path)
{
    if (path.empty()) {
        std::optional<CString> chosen = AskForFile(false, L"请选择脚本保存位置", L"sql 文件(*.sql)||", L"", L"*.sql");
        if (!chosen)
            return;
        path = *chosen;
    }
    if (path.empty())
        return;
    std::u16string target = ScriptSavePath(ToU16(path));
    switch (AppendScriptFile(target, ToU16(m_script.GetWindowText()))) {
    case SaveStatus::Saved:
        return;
    case SaveStatus::NotOpened:  // read-only, locked, or its folder is gone
    case SaveStatus::WriteFailed:
    case SaveStatus::Unencodable:
        ShowMessageBox(L"", kMsgSaveFailed, 0x40, 0, 0);
        return;
    }
}
