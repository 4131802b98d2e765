#pragma once
// The score file on the desktop: read in one go, replaced atomically, so that a crash or a power
// loss in the middle of a write never loses the table.
#include <cstddef>
#include <cstdint>
#include <string>

namespace port {

enum class ScoreFileRead {
    Read,       // the file was opened and read (up to the capacity asked for)
    Missing,    // there is no such file; writing one is safe
    Unreadable, // it exists but could not be read: it must not be replaced
};

// Reads at most `capacity` bytes from the start of the file; `count` gets how many there were.
ScoreFileRead ReadScoreFile(const std::string& path, std::uint8_t* bytes, std::size_t capacity,
                            std::size_t& count);

// Replaces the file with `size` bytes: a temporary file beside it is written, flushed to disk and
// renamed over the old one, then the folder is flushed. False, with the old file untouched, when
// any step fails.
bool ReplaceScoreFile(const std::string& path, const std::uint8_t* bytes, std::size_t size);

// Test seam: make the next reads fail as an I/O error would, or the writes fail after the
// temporary file was written and before the rename.
enum class ScoreFileFault { None, ReadError, FailBeforeRename };
void SetScoreFileFault(ScoreFileFault fault);

} // namespace port
