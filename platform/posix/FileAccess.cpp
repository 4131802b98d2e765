/*
 * Creates private folders and writes and reads whole files through POSIX descriptors. Every
 * function returns false on failure with a sentence for the user in `error`. The two file
 * functions open the name first and then check its type with fstat on the descriptor, so the check
 * holds for the very file being used, even if the name is pointed elsewhere meanwhile.
 */
#include "platform/FileAccess.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <vector>

namespace port {
namespace {

std::string Reason(const std::string& what, const std::string& path, int error) {
    return what + " " + path + ": " + std::strerror(error);
}

} // namespace

bool MakePrivateFolder(const std::string& parent, const std::string& prefix, std::string& path,
                       std::string& error) {
    std::string name = (std::filesystem::path(parent) / (prefix + "XXXXXX")).string();
    // mkdtemp overwrites the six X characters in place, so it needs a writable copy that ends in a
    // zero byte.
    std::vector<char> writable(name.begin(), name.end());
    writable.push_back('\0');
    // mkdtemp makes the folder itself, mode 0700, and fails rather than take one that exists.
    if (::mkdtemp(writable.data()) == nullptr) {
        error = Reason("cannot create a temporary folder in", parent, errno);
        return false;
    }
    path = writable.data();
    return true;
}

bool WriteFileNoLinks(const std::string& path, const void* bytes, std::size_t size,
                      Creation creation, std::string& error) {
    // With O_EXCL a name that exists already is an error; otherwise the old content is dropped at
    // open. O_NONBLOCK makes a FIFO without a reader fail at once instead of waiting. O_NOFOLLOW
    // covers the last part of the path only, so links among its folders are still followed.
    const int flags = O_WRONLY | O_CREAT | O_NOFOLLOW | O_CLOEXEC | O_NOCTTY |
                      (creation == Creation::New ? O_EXCL : O_TRUNC | O_NONBLOCK);
    const int fd = ::open(path.c_str(), flags, 0644);
    if (fd < 0) {
        const int cause = errno;
        error = cause == ELOOP ? "cannot create " + path + ": it is a link"
                               : Reason("cannot create", path, cause);
        return false;
    }
    // Only a regular file is rewritten; a FIFO or device at that name is left alone.
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        error = "cannot write " + path + ": it is not a regular file";
        return false;
    }
    const auto* data = static_cast<const unsigned char*>(bytes);
    std::size_t done = 0;
    while (done < size) {
        // One write may take only part: if 4 of 10 bytes go out, the next round offers the 6 from
        // data + 4.
        const ssize_t written = ::write(fd, data + done, size - done);
        if (written < 0 && errno == EINTR) {
            continue;
        }
        if (written <= 0) {
            // A write of zero bytes sets no errno, so EIO stands in for it.
            const int cause = written < 0 ? errno : EIO;
            ::close(fd);
            error = Reason("cannot write", path, cause);
            return false;
        }
        done += static_cast<std::size_t>(written);
    }
    // Some file systems report a delayed write error only here, so success waits for close.
    if (::close(fd) != 0) {
        error = Reason("cannot write", path, errno);
        return false;
    }
    return true;
}

bool ReadRegularFile(const std::string& path, const std::string& kind, std::size_t limit,
                     std::string& text, std::string& error) {
    text.clear();
    // Non-blocking, so a FIFO with no writer is refused instead of waited for.
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) {
        error = Reason("cannot open", path, errno);
        return false;
    }
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        error =
            path + (S_ISDIR(st.st_mode) ? " is a folder, not a " : " is no file, not a ") + kind;
        return false;
    }
    if (static_cast<std::uintmax_t>(st.st_size) > limit) {
        ::close(fd);
        error = path + " is too large for a " + kind + " (" + std::to_string(st.st_size) +
                " bytes; at most " + std::to_string(limit) + ")";
        return false;
    }
    text.resize(static_cast<std::size_t>(st.st_size));
    std::size_t done = 0;
    // The file may grow or shrink while it is read; what is read stays within the limit.
    for (;;) {
        // The buffer is full, but the file may have more. With a size of 100 and a limit of 1000,
        // the buffer grows to 1000, the next read returns 0 and the text is cut back to 100.
        if (done == text.size()) {
            if (text.size() >= limit) {
                // At exactly the limit, one extra byte tells a file that ends here from one that
                // is too long.
                char probe = 0;
                const ssize_t more = ::read(fd, &probe, 1);
                if (more > 0) {
                    ::close(fd);
                    error = path + " is too large for a " + kind + " (at most " +
                            std::to_string(limit) + " bytes)";
                    return false;
                }
                break;
            }
            text.resize(std::min(limit, text.size() + 65536));
        }
        const ssize_t got = ::read(fd, text.data() + done, text.size() - done);
        if (got < 0 && errno == EINTR) {
            continue;
        }
        if (got < 0) {
            const int cause = errno;
            ::close(fd);
            error = Reason("cannot read", path, cause);
            return false;
        }
        if (got == 0) {
            break;
        }
        done += static_cast<std::size_t>(got);
    }
    ::close(fd);
    // Drops the part of the buffer that no read filled.
    text.resize(done);
    return true;
}

} // namespace port
