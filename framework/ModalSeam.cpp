/*
 * Keeps the current seam in one unowned pointer, null until set.
 */
#include "ModalSeam.h"

namespace {
ModalSeam* g_pSeam = nullptr;
}

void SetModalSeam(ModalSeam* seam) { g_pSeam = seam; }

ModalSeam* GetModalSeam() { return g_pSeam; }
