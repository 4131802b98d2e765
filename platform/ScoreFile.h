#pragma once
// The score file's file-system half: the game (tattoo/HighScores.cpp) keeps the table's rules
// and its 40 bytes, each platform keeps how they reach the disk. A save is read in one go and
// replaced atomically, so that a crash or a power loss in the middle of a write never loses the
// table, and held locked from the read to the rename, so that copies of the game ending games
// together keep each other's totals. platform/posix/ implements it for Linux and the page.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

namespace port {

enum class ScoreFileRead {
    Read,       // the file was opened and read (up to the capacity asked for)
    Missing,    // there is no such file; writing one is safe
    Unreadable, // it exists but could not be read (or is no file at all): it must not be replaced
};

// One score path. A link there (or a chain of them) stands for its final target: that is what
// is read and replaced, and the link stays. Only regular files are ever read or written.
class ScoreFile {
  public:
    virtual ~ScoreFile() = default;

    // Waits until no other copy of the game holds the file, then holds it until this object is
    // gone. Where the folder cannot be locked, or another holder keeps it for more than a few
    // seconds (one line on standard error), the save goes on unlocked, still whole.
    virtual void Lock() = 0;

    // Reads at most `capacity` bytes from the start of the file; `count` gets how many there
    // were. Never waits: a FIFO or device is Unreadable without being opened.
    virtual ScoreFileRead Read(std::uint8_t* bytes, std::size_t capacity, std::size_t& count) = 0;

    // Replaces the file with `size` bytes: a temporary file of this save's own beside the
    // target is written, flushed to disk, given the old file's mode and renamed over it, then the
    // folder is flushed. False, with the old file untouched and one line on standard error,
    // when any step fails or the file is read-only or no regular file.
    virtual bool Replace(const std::uint8_t* bytes, std::size_t size) = 0;

    // The score path as the game names it (not where its links lead).
    virtual const std::string& Path() const = 0;

    // The one line on standard error for a save that was not made, giving the last problem.
    virtual void ReportNotSaved() const = 0;
};

// The platform's score file at `path`; opening it touches nothing on disk yet.
std::unique_ptr<ScoreFile> OpenScoreFile(std::string path);

// Test seam: make the next reads fail as an I/O error would, or the writes fail after the
// temporary file was written and before the rename, or the process stop itself (SIGSTOP) at that
// moment, holding the lock, to be killed there.
enum class ScoreFileFault { None, ReadError, FailBeforeRename, StopBeforeRename };
void SetScoreFileFault(ScoreFileFault fault);

} // namespace port
