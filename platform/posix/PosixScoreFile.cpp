#include "platform/posix/PosixScoreFile.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <memory>
#include <utility>
#include <vector>

namespace port {
namespace {

ScoreFileFault currentFault = ScoreFileFault::None;

// As many links as the kernel follows in one path before it gives up.
constexpr int kMaxLinks = 40;
// Names tried for one save's temporary file; only leftovers or planted files take the others.
constexpr int kTemporaryNames = 100;

// How long a save waits for the lock: 250 tries 20 ms apart, five seconds.
constexpr int kLockTries = 250;
constexpr long kLockPauseNs = 20'000'000;

const char kNotRegular[] = "it is not a regular file";
const char kReadOnly[] = "it is read-only";

bool WriteAll(int fd, const std::uint8_t* bytes, std::size_t size) {
    std::size_t done = 0;
    while (done < size) {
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
    return slash == 0 ? "/" : path.substr(0, slash);
}

std::string NameOf(const std::string& path) {
    const std::size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// Follows the links at the end of `path` to the name they finally lead to, which need not exist
// yet (a link made before the first game). Replacing that name, not the link, keeps the link.
std::string FinalTarget(const std::string& path, int& error) {
    std::string current = path;
    std::vector<char> text(4096);
    for (int i = 0; i <= kMaxLinks; ++i) {
        struct stat st {};
        if (::lstat(current.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) {
            error = 0;
            return current;
        }
        const ssize_t length = ::readlink(current.c_str(), text.data(), text.size());
        if (length <= 0 || static_cast<std::size_t>(length) >= text.size()) {
            error = length < 0 ? errno : length == 0 ? ENOENT : ENAMETOOLONG;
            return path;
        }
        const std::string next(text.data(), static_cast<std::size_t>(length));
        current = next.front() == '/' ? next : FolderOf(current) + "/" + next;
    }
    error = ELOOP;
    return path;
}

} // namespace

void SetScoreFileFault(ScoreFileFault fault) {
    currentFault = fault;
}

std::unique_ptr<ScoreFile> OpenScoreFile(std::string path) {
    return std::make_unique<PosixScoreFile>(std::move(path));
}

PosixScoreFile::PosixScoreFile(std::string path)
    : path_(std::move(path)), target_(FinalTarget(path_, resolveError_)),
      folder_(FolderOf(target_)), name_(NameOf(target_)) {}

PosixScoreFile::~PosixScoreFile() {
    if (folderFd_ >= 0) {
        if (locked_) {
            ::flock(folderFd_, LOCK_UN);
        }
        ::close(folderFd_);
    }
}

bool PosixScoreFile::OpenFolder() {
    if (folderFd_ < 0 && resolveError_ != 0) {
        errno = resolveError_;
        return false;
    }
    if (folderFd_ < 0) {
        folderFd_ = ::open(folder_.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    }
    return folderFd_ >= 0;
}

// The lock is taken on the target's folder, not on the file: every save renames a new file over
// the old one, so a lock on the file would stay with the replaced inode while the next copy
// locks the new one, and a separate lock file would be left lying around. The folder is the
// same from the read to the rename, whatever the rename does inside it. flock, not fcntl locks:
// those need a file open for writing and go when any descriptor of the process on it closes.
void PosixScoreFile::Lock() {
    if (locked_ || !OpenFolder()) {
        return;
    }
    // Where folders cannot be locked (some network file systems) each save is still whole; only
    // a copy saving at the same moment elsewhere could then drop this one's total. A holder that
    // keeps the lock far longer than a save takes is stuck (stopped, or on a dead share): waiting
    // for it for good would freeze the end of this game beyond any signal, so after a few
    // seconds this save goes ahead unlocked, still whole on disk.
    for (int tries = 0; tries < kLockTries; ++tries) {
        if (::flock(folderFd_, LOCK_EX | LOCK_NB) == 0) {
            locked_ = true;
            return;
        }
        if (errno != EWOULDBLOCK && errno != EINTR) {
            return;
        }
        const struct timespec pause = {0, kLockPauseNs};
        ::nanosleep(&pause, nullptr);
    }
    std::fprintf(stderr,
                 "tattoo: %s is held by another program for more than %d seconds; saving the "
                 "high scores without waiting for it\n",
                 path_.c_str(), kLockTries * static_cast<int>(kLockPauseNs / 1000000) / 1000);
}

ScoreFileRead PosixScoreFile::Read(std::uint8_t* bytes, std::size_t capacity, std::size_t& count) {
    count = 0;
    problem_.clear();
    if (resolveError_ != 0) {
        problem_ = std::strerror(resolveError_);
        return ScoreFileRead::Unreadable;
    }
    // Only a file that is not there may be created; one we may not read is kept. A FIFO or a
    // device is never opened (that could wait for a writer for good) and counts as unreadable.
    struct stat st {};
    if (::stat(target_.c_str(), &st) != 0) {
        if (errno == ENOENT || errno == ENOTDIR) {
            return ScoreFileRead::Missing;
        }
        problem_ = std::strerror(errno);
        return ScoreFileRead::Unreadable;
    }
    if (!S_ISREG(st.st_mode)) {
        problem_ = kNotRegular;
        return ScoreFileRead::Unreadable;
    }
    // Should it have been swapped for something else since, the open still never waits.
    const int fd =
        ::open(target_.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) {
        if (errno == ENOENT) {
            return ScoreFileRead::Missing;
        }
        problem_ = errno == ELOOP ? kNotRegular : std::strerror(errno);
        return ScoreFileRead::Unreadable;
    }
    const bool notRegular = ::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode);
    bool failed = notRegular;
    int error = 0;
    while (!failed && count < capacity) {
        const ssize_t got = ::read(fd, bytes + count, capacity - count);
        if (got < 0 && errno == EINTR) {
            continue;
        }
        if (got <= 0) {
            failed = got < 0;
            error = errno;
            break;
        }
        count += static_cast<std::size_t>(got);
    }
    if (currentFault == ScoreFileFault::ReadError) {
        failed = true;
        error = EIO;
    }
    ::close(fd);
    if (failed) {
        count = 0;
        problem_ = notRegular ? kNotRegular : std::strerror(error);
        return ScoreFileRead::Unreadable;
    }
    return ScoreFileRead::Read;
}

int PosixScoreFile::CreateTemporary(unsigned mode, std::string& name) {
    // Each save has a name of its own, created here and never opened through a link, so no other
    // copy of the game can truncate it, rename it into place half written or write through it.
    const std::string stem = name_ + ".tmp-" + std::to_string(::getpid()) + "-";
    for (int i = 0; i < kTemporaryNames; ++i) {
        name = stem + std::to_string(i);
        const int fd = ::openat(folderFd_, name.c_str(),
                                O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, mode);
        if (fd >= 0 || errno != EEXIST) {
            return fd;
        }
    }
    errno = EEXIST;
    return -1;
}

// Every save makes its temporary file while it holds the lock and renames or removes it before
// letting go, so whatever the lock's holder finds at those names was left by a copy that died
// mid-save (or planted there). Only names, never what they lead to, are removed; folders stay.
void PosixScoreFile::RemoveLeftTemporaries() const {
    const int fd = ::dup(folderFd_);
    DIR* folder = fd < 0 ? nullptr : ::fdopendir(fd);
    if (folder == nullptr) {
        if (fd >= 0) {
            ::close(fd);
        }
        return;
    }
    // An earlier version used one fixed name.
    const std::string fixed = name_ + ".tmp";
    const std::string own = fixed + "-";
    while (const dirent* entry = ::readdir(folder)) {
        const std::string name = entry->d_name;
        if (name == fixed || name.compare(0, own.size(), own) == 0) {
            ::unlinkat(folderFd_, name.c_str(), 0);
        }
    }
    ::closedir(folder);
}

bool PosixScoreFile::Replace(const std::uint8_t* bytes, std::size_t size) {
    problem_.clear();
    if (!OpenFolder()) {
        return Fail(std::strerror(errno));
    }
    // A read-only file is the player's way of keeping the table as it is; a FIFO, device or
    // folder is no score file at all. Neither is replaced.
    struct stat old {};
    const bool existing = ::fstatat(folderFd_, name_.c_str(), &old, AT_SYMLINK_NOFOLLOW) == 0;
    if (!existing && errno != ENOENT) {
        return Fail(std::strerror(errno));
    }
    if (existing && !S_ISREG(old.st_mode)) {
        return Fail(kNotRegular);
    }
    if (existing && (old.st_mode & 0222) == 0) {
        return Fail(kReadOnly);
    }
    if (existing && ::faccessat(folderFd_, name_.c_str(), W_OK, 0) != 0) {
        return Fail(errno == EACCES || errno == EROFS ? kReadOnly : std::strerror(errno));
    }

    std::string temporary;
    const int fd = CreateTemporary(existing ? 0600 : 0666, temporary);
    if (fd < 0) {
        return Fail(std::strerror(errno));
    }
    int error = 0;
    const auto step = [&error](bool done) {
        if (!done && error == 0) {
            error = errno;
        }
        return done;
    };
    bool ok = step(WriteAll(fd, bytes, size));
    if (ok && existing) {
        // The replacement keeps the old file's mode (and owner, where we may give it away).
        if (old.st_uid != ::geteuid() || old.st_gid != ::getegid()) {
            [[maybe_unused]] const int kept = ::fchown(fd, old.st_uid, old.st_gid);
        }
        ok = step(::fchmod(fd, old.st_mode & 0777) == 0);
    }
    ok = ok && step(::fsync(fd) == 0);
    ok = step(::close(fd) == 0) && ok;
    if (ok && currentFault == ScoreFileFault::StopBeforeRename) {
        ::raise(SIGSTOP);
    }
    if (ok && currentFault == ScoreFileFault::FailBeforeRename) {
        ok = false;
        error = EIO;
    }
    if (ok && ::renameat(folderFd_, temporary.c_str(), folderFd_, name_.c_str()) != 0) {
        ok = false;
        error = errno;
    }
    if (!ok) {
        ::unlinkat(folderFd_, temporary.c_str(), 0);
        return Fail(std::strerror(error));
    }
    // The rename itself is durable only once the folder is on disk.
    ::fsync(folderFd_);
    if (locked_) {
        RemoveLeftTemporaries();
    }
    return true;
}

bool PosixScoreFile::Fail(std::string problem) {
    problem_ = std::move(problem);
    ReportNotSaved();
    return false;
}

void PosixScoreFile::ReportNotSaved() const {
    const char* why = problem_.empty() ? std::strerror(EIO) : problem_.c_str();
    if (target_ == path_) {
        std::fprintf(stderr, "tattoo: high scores not saved to %s: %s\n", path_.c_str(), why);
    } else {
        std::fprintf(stderr, "tattoo: high scores not saved to %s (a link to %s): %s\n",
                     path_.c_str(), target_.c_str(), why);
    }
}

} // namespace port
