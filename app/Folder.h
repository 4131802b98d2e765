#pragma once
#include <filesystem>
#include <string>

// Creates the folder and its parents when missing. False, with a one-line reason naming it, when
// it cannot be made or a file stands in its way.
bool MakeFolder(const std::string& path, std::string& error);

// The folder for temporary files: TMPDIR's, or /tmp when TMPDIR names no folder.
std::filesystem::path TemporaryFolder();
