#pragma once

// The engine's process-wide settings. Called once by each program before
// its first connection; after that the engine keeps what it started with.
//
// Memory statistics are switched off: nothing in the programs reads them
// or sets a heap limit, and keeping them costs every allocation of the
// engine a global lock and a size lookup (a fifth of a run of small
// statements).
void ApplyEngineSettings();
