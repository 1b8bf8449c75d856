// The system's file-open and file-save dialogs, with filters written in
// the "description|patterns|...|" form ending in "||".
#pragma once

#include "Text.h"

#include <windows.h>

#include <optional>

struct FileDialogRequest {
    bool bOpen = true;
    CString strTitle;     // empty: the system's title
    CString strFilter;    // "a|b||" form
    CString strDefExt;    // without the dot ("sql"); the system appends it to a bare name
    CString strFileName;  // initial file name
    DWORD dwFlags = 0;    // OFN_...
    HWND hOwner = nullptr;
};

// The filter in the system's form: every '|' becomes a NUL; a filter
// without the final "||" is ended as if it had it.
CString FilterFromBars(const CString& filter);

// Shows the dialog (or asks the test seam); the chosen full path, or
// nothing when the user cancelled.
std::optional<CString> ShowFileDialog(const FileDialogRequest& request);
