// The program's icon: a database cylinder with a ledger sheet in front.
#pragma once

#include "Canvas.h"

#include <vector>

// One square image of the given size, drawn with alpha (transparent around).
Canvas DrawAppIcon(int size);
// The sizes of the icon file, largest first.
const std::vector<int>& AppIconSizes();
