// Resource and control identifiers of the program (res/AcctMgr.rc).
#pragma once

#define IDD_ACCTMGR_DIALOG 102
#define IDD_RESTORE_DIALOG 103
#define IDR_MAINFRAME 128

#define IDC_EDIT_OUTPUT 1000
#define IDC_EDIT_SCRIPT 1001
#define IDC_BTN_FILE 1002
#define IDC_BTN_OPERATE 1003
#define IDC_SPLITTER 1005
#define IDC_BTN_CLOSE 1006
#define IDC_BTN_STATUS 1007
#define IDC_LIST_RESTORE_POINTS 1010
