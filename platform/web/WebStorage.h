#pragma once
// The page's lasting storage behind the data folder: the folder itself lives in memory, so every
// file the game replaces is copied into the browser's storage, whole, and read back at start-up
// (web/storage.pre.js).
#include <string>

namespace port::web {

// Copies the file at `path` (below the data folder) into the page's storage in one step; the
// stored copy is the old contents or the new ones, never a mix.
void KeepDataFile(const std::string& path);

} // namespace port::web
