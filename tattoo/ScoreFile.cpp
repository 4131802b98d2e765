/*
 * Reads a score file into a caller's buffer and replaces it by way of a temporary file renamed
 * over it. Readers of the path thus find either the old contents or the new, not a half-written
 * mix. Both routes consult one process-wide fault setting, which lets tests force their failure
 * branches.
 */
#include "tattoo/ScoreFile.h"

#include <cerrno>
#include <cstdio>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace port {
namespace {

ScoreFileFault currentFault = ScoreFileFault::None;

bool WriteAll(int fd, const std::uint8_t* bytes, std::size_t size) {
    std::size_t done = 0;
    while (done < size) {
        // A write may take fewer bytes than asked: if 60 of 100 go out, the next pass sends the
        // last 40 from offset 60.
        const ssize_t written = ::write(fd, bytes + done, size - done);
        if (written < 0) {
            if (errno == EINTR) {
                continue;
            }
            return false;
        }
        done += static_cast<std::size_t>(written);
    }
    return true;
}

std::string FolderOf(const std::string& path) {
    const std::size_t slash = path.find_last_of('/');
    if (slash == std::string::npos) {
        return ".";
    }
    // "/scores" gives "/", since cutting at 0 would leave an empty path; "a/b" gives "a".
    return slash == 0 ? "/" : path.substr(0, slash);
}

} // namespace

void SetScoreFileFault(ScoreFileFault fault) {
    currentFault = fault;
}

ScoreFileRead ReadScoreFile(const std::string& path, std::uint8_t* bytes, std::size_t capacity,
                            std::size_t& count) {
    count = 0;
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (file == nullptr) {
        // Only a file that is not there may be created; one we may not read is kept.
        return (errno == ENOENT || errno == ENOTDIR) ? ScoreFileRead::Missing
                                                     : ScoreFileRead::Unreadable;
    }
    // A file longer than the capacity is cut there and still counts as Read.
    count = std::fread(bytes, 1, capacity, file);
    const bool failed = std::ferror(file) != 0 || currentFault == ScoreFileFault::ReadError;
    std::fclose(file);
    if (failed) {
        count = 0;
        return ScoreFileRead::Unreadable;
    }
    return ScoreFileRead::Read;
}

bool ReplaceScoreFile(const std::string& path, const std::uint8_t* bytes, std::size_t size) {
    // One fixed name beside the file: a temporary left by a crash is simply reused.
    const std::string temporary = path + ".tmp";
    const int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    if (fd < 0) {
        return false;
    }
    // Data must reach the disk before the rename, or a power loss could leave the new name on
    // incomplete contents.
    bool ok = WriteAll(fd, bytes, size) && ::fsync(fd) == 0;
    // Close comes first in the expression so the descriptor is released even after a failed write.
    ok = (::close(fd) == 0) && ok;
    if (ok && currentFault == ScoreFileFault::FailBeforeRename) {
        ok = false;
    }
    if (!ok || ::rename(temporary.c_str(), path.c_str()) != 0) {
        ::unlink(temporary.c_str());
        return false;
    }
    // The rename itself is durable only once the folder is on disk.
    const int folder = ::open(FolderOf(path).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folder >= 0) {
        ::fsync(folder);
        ::close(folder);
    }
    return true;
}

} // namespace port
