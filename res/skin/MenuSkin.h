// The four pictures of the skinned popup menus.
#pragma once

#include "Canvas.h"

Canvas DrawMenuBackground();  // frame, shape and backdrop of every menu and item
Canvas DrawMenuHot();         // the selected item
Canvas DrawMenuSeparator();
Canvas DrawMenuArrow();       // the submenu arrow
