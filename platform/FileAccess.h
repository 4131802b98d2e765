#pragma once
// Files the tools read and write on the player's behalf, opened so that nobody else's link or
// planted file can redirect them: a folder of our own for temporary data, files created without
// following links, and inputs that must be regular files of a sane size.
#include <cstddef>
#include <string>

namespace port {

// Makes a new folder, readable by this user only, named prefix plus a random suffix inside
// parent. Never reuses one that exists. False with a one-line reason naming it.
bool MakePrivateFolder(const std::string& parent, const std::string& prefix, std::string& path,
                       std::string& error);

// Removes a folder made by MakePrivateFolder and everything in it (links, never what they lead
// to). False with a one-line reason when something is left.
bool RemoveFolderTree(const std::string& path, std::string& error);

enum class Creation {
    New,     // the name must not exist yet
    Replace, // a regular file there is truncated and rewritten
};

// Writes size bytes to path, never through a link at its last name. False with a one-line reason
// naming the file when it cannot be created or any byte (or the close) fails, as on a full disk.
bool WriteFileNoLinks(const std::string& path, const void* bytes, std::size_t size,
                      Creation creation, std::string& error);

// Reads a whole regular file of at most limit bytes. A FIFO, a device or a folder is refused
// without waiting for it; so is a longer file. False with a one-line reason naming the file and
// what it should have been (kind: "recording", "scenario").
bool ReadRegularFile(const std::string& path, const std::string& kind, std::size_t limit,
                     std::string& text, std::string& error);

} // namespace port
