// The skin component library: window skin tools, image buttons, the shared
// bitmap cache and the message box.
#pragma once

#include "HollinWTS.h"
#include "SkinBtn.h"
#include "SkinImageMgr.h"
#include "SkinMessageBox.h"
