#include "FileDialog.h"

#include "ModalSeam.h"

#include <commdlg.h>

#include <vector>

CString FilterFromBars(const CString& filter)
{
    CString out = filter;
    for (wchar_t& c : out)
        if (c == L'|')
            c = L'\0';
    // Two NULs end the list; the string's own terminator counts as one.
    if (out.empty() || out.back() != L'\0')
        out.push_back(L'\0');
    return out;
}

std::optional<CString> ShowFileDialog(const FileDialogRequest& request)
{
    if (ModalSeam* seam = GetModalSeam(); seam && seam->fileDialog)
        return seam->fileDialog(request);

    // Room for a long path; the initial name is copied in and cut if longer.
    std::vector<wchar_t> file(32768, L'\0');
    request.strFileName.copy(file.data(), file.size() - 1);
    CString filter = FilterFromBars(request.strFilter);

    OPENFILENAMEW ofn{};
    ofn.lStructSize = sizeof(ofn);
    ofn.hwndOwner = request.hOwner;
    ofn.lpstrFilter = filter.c_str();
    ofn.nFilterIndex = 1;
    ofn.lpstrFile = file.data();
    ofn.nMaxFile = static_cast<DWORD>(file.size());
    ofn.lpstrTitle = request.strTitle.empty() ? nullptr : request.strTitle.c_str();
    ofn.lpstrDefExt = request.strDefExt.empty() ? nullptr : request.strDefExt.c_str();
    ofn.Flags = request.dwFlags | OFN_EXPLORER;
    BOOL ok = request.bOpen ? GetOpenFileNameW(&ofn) : GetSaveFileNameW(&ofn);
    if (!ok)
        return std::nullopt;
    return CString(file.data());
}
