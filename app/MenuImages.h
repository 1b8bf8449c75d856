// The four menu pictures handed from the skin image cache to the menu skin.
#pragma once

// Fetches the pictures from the cache (a missing one is handed on as null)
// and gives each to the menu skin in its role.
void HandMenuImagesToSkin();
