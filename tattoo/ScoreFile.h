#pragma once
// The score file on the desktop: read in one go, replaced atomically, so that a crash or a power
// loss in the middle of a write never loses the table, and held locked from the read to the
// rename, so that copies of the game ending games together keep each other's totals.
#include <cstddef>
#include <cstdint>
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
    explicit ScoreFile(std::string path);
    ~ScoreFile();
    ScoreFile(const ScoreFile&) = delete;
    ScoreFile& operator=(const ScoreFile&) = delete;

    // Waits until no other copy of the game holds the file, then holds it until this object is
    // gone. Where the folder cannot be locked, or another holder keeps it for more than a few
    // seconds (one line on standard error), the save goes on unlocked, still whole.
    void Lock();

    // Reads at most `capacity` bytes from the start of the file; `count` gets how many there
    // were. Never waits: a FIFO or device is Unreadable without being opened.
    ScoreFileRead Read(std::uint8_t* bytes, std::size_t capacity, std::size_t& count);

    // Replaces the file with `size` bytes: a temporary file of this save's own beside the
    // target is written, flushed to disk, given the old file's mode and renamed over it, then the
    // folder is flushed. False, with the old file untouched and one line on standard error,
    // when any step fails or the file is read-only or no regular file.
    bool Replace(const std::uint8_t* bytes, std::size_t size);

    // The score path as the game names it (not where its links lead).
    const std::string& Path() const { return path_; }

    // The one line on standard error for a save that was not made, giving the last problem.
    void ReportNotSaved() const;

  private:
    bool OpenFolder();
    int CreateTemporary(unsigned mode, std::string& name);
    void RemoveLeftTemporaries() const;
    bool Fail(std::string problem);

    std::string path_;   // as the game names it
    std::string target_; // the final target of any links at path_
    std::string folder_; // the target's folder, and the target's name in it
    std::string name_;
    int resolveError_ = 0; // errno of following the links, 0 when they led somewhere
    int folderFd_ = -1;
    bool locked_ = false;
    std::string problem_;
};

// Test seam: make the next reads fail as an I/O error would, or the writes fail after the
// temporary file was written and before the rename, or the process stop itself (SIGSTOP) at that
// moment, holding the lock, to be killed there.
enum class ScoreFileFault { None, ReadError, FailBeforeRename, StopBeforeRename };
void SetScoreFileFault(ScoreFileFault fault);

} // namespace port
