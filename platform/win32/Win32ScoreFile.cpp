#include "platform/win32/Win32ScoreFile.h"

#include "platform/win32/Utf8.h"
#include "platform/win32/Win32Error.h"

#include <windows.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cwchar>
#include <memory>
#include <utility>

namespace port {
namespace {

ScoreFileFault currentFault = ScoreFileFault::None;

// Names tried for one save's temporary file; only leftovers or planted files take the others.
constexpr int kTemporaryNames = 100;
// A replacement held up by another program's open handle is tried again this often, this long.
constexpr int kMoveAttempts = 100;
constexpr DWORD kMoveRetryMilliseconds = 20;
// How long a save waits for the lock: five seconds, as on Linux.
constexpr DWORD kLockWaitMilliseconds = 5000;

const char kNotRegular[] = "it is not a regular file";
const char kReadOnly[] = "it is read-only";

bool Missing(DWORD error) {
    return error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND;
}

std::size_t NameStart(const std::wstring& path) {
    const std::size_t separator = path.find_last_of(L"/\\");
    return separator == std::wstring::npos ? 0 : separator + 1;
}

// A symbolic link (or junction) at the score path stands for the file it leads to: that file
// is replaced, and the link stays.
std::wstring FinalTarget(const std::wstring& path) {
    const DWORD attributes = ::GetFileAttributesW(path.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES || (attributes & FILE_ATTRIBUTE_REPARSE_POINT) == 0) {
        return path;
    }
    const HANDLE file =
        ::CreateFileW(path.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                      nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        return path;
    }
    std::wstring target(MAX_PATH, L'\0');
    DWORD length =
        ::GetFinalPathNameByHandleW(file, target.data(), static_cast<DWORD>(target.size()), 0);
    if (length >= target.size()) {
        target.resize(length + 1);
        length =
            ::GetFinalPathNameByHandleW(file, target.data(), static_cast<DWORD>(target.size()), 0);
    }
    ::CloseHandle(file);
    if (length == 0 || length >= target.size()) {
        return path;
    }
    target.resize(length);
    return target;
}

bool WriteAll(HANDLE file, const std::uint8_t* bytes, std::size_t size) {
    std::size_t done = 0;
    while (done < size) {
        DWORD written = 0;
        const DWORD chunk = static_cast<DWORD>(std::min<std::size_t>(size - done, 1u << 30));
        if (::WriteFile(file, bytes + done, chunk, &written, nullptr) == 0) {
            return false;
        }
        done += written;
    }
    return true;
}

// WRITE_THROUGH: the move itself is on disk before the call returns. Windows refuses to replace
// a file that anyone has open without sharing its deletion (a reader of the table, a virus
// scanner, a backup): such a hold lasts moments, so the move is tried again for up to two
// seconds before the save is given up.
bool MoveIntoPlace(const std::wstring& temporary, const std::wstring& target, DWORD& error) {
    for (int attempt = 0;; ++attempt) {
        if (::MoveFileExW(temporary.c_str(), target.c_str(),
                          MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH) != 0) {
            return true;
        }
        error = ::GetLastError();
        const bool held = error == ERROR_SHARING_VIOLATION || error == ERROR_ACCESS_DENIED ||
                          error == ERROR_LOCK_VIOLATION;
        if (!held || attempt == kMoveAttempts) {
            return false;
        }
        ::Sleep(kMoveRetryMilliseconds);
    }
}

} // namespace

void SetScoreFileFault(ScoreFileFault fault) {
    currentFault = fault;
}

std::unique_ptr<ScoreFile> OpenScoreFile(std::string path) {
    return std::make_unique<Win32ScoreFile>(std::move(path));
}

Win32ScoreFile::Win32ScoreFile(std::string path)
    : path_(std::move(path)), target_(FinalTarget(win32::Widen(path_))),
      folder_(target_.substr(0, NameStart(target_))), name_(target_.substr(NameStart(target_))) {}

Win32ScoreFile::~Win32ScoreFile() {
    if (lock_ != nullptr) {
        ::ReleaseMutex(lock_);
        ::CloseHandle(lock_);
    }
}

// A named mutex per folder, not a lock file: a lock file would stay in the player's folder beside
// the table, which holds the handheld's one file and nothing else. The name comes from the
// folder's final path as Windows normalises it (links and short names resolved), upper-cased as
// Windows compares names, so every spelling of the folder meets the same mutex, and from the
// Global namespace, so another session of the same user does too. Windows hands an abandoned
// mutex to the next waiter when its holder dies, however it dies. It covers one machine: two
// computers saving to one network folder at the same moment could drop a total, never the table.
void Win32ScoreFile::Lock() {
    if (lock_ != nullptr) {
        return;
    }
    const HANDLE folder =
        ::CreateFileW(folder_.empty() ? L"." : folder_.c_str(), 0,
                      FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                      OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (folder == INVALID_HANDLE_VALUE) {
        return; // no folder: the save fails on its own
    }
    std::wstring name(MAX_PATH, L'\0');
    DWORD length =
        ::GetFinalPathNameByHandleW(folder, name.data(), static_cast<DWORD>(name.size()), 0);
    if (length >= name.size()) {
        name.resize(length + 1);
        length =
            ::GetFinalPathNameByHandleW(folder, name.data(), static_cast<DWORD>(name.size()), 0);
    }
    ::CloseHandle(folder);
    if (length == 0 || length >= name.size()) {
        return;
    }
    name.resize(length);
    ::CharUpperBuffW(name.data(), length);
    // FNV-1a over the UTF-16 name: a mutex's name is short and holds no backslash past its
    // namespace.
    std::uint64_t hash = 14695981039346656037ull;
    for (const wchar_t c : name) {
        hash = (hash ^ static_cast<std::uint16_t>(c)) * 1099511628211ull;
    }
    wchar_t mutexName[64];
    std::swprintf(mutexName, 64, L"Global\\tattoo-scores-%016llx",
                  static_cast<unsigned long long>(hash));
    const HANDLE mutex = ::CreateMutexW(nullptr, FALSE, mutexName);
    if (mutex == nullptr) {
        return; // where it cannot be made each save is still whole
    }
    // A holder that keeps the lock far longer than a save takes is stuck (suspended, or on a
    // dead share): after a few seconds this save goes ahead unlocked, still whole on disk.
    const DWORD waited = ::WaitForSingleObject(mutex, kLockWaitMilliseconds);
    if (waited == WAIT_OBJECT_0 || waited == WAIT_ABANDONED) {
        lock_ = mutex;
        return;
    }
    ::CloseHandle(mutex);
    if (waited == WAIT_TIMEOUT) {
        std::fprintf(stderr,
                     "tattoo: %s is held by another program for more than %d seconds; saving the "
                     "high scores without waiting for it\n",
                     path_.c_str(), static_cast<int>(kLockWaitMilliseconds / 1000));
    }
}

ScoreFileRead Win32ScoreFile::Read(std::uint8_t* bytes, std::size_t capacity, std::size_t& count) {
    count = 0;
    problem_.clear();
    const DWORD attributes = ::GetFileAttributesW(target_.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES) {
        const DWORD error = ::GetLastError();
        if (Missing(error)) {
            return ScoreFileRead::Missing;
        }
        problem_ = win32::DescribeError(error);
        return ScoreFileRead::Unreadable;
    }
    if ((attributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
        problem_ = kNotRegular;
        return ScoreFileRead::Unreadable;
    }
    const HANDLE file = ::CreateFileW(target_.c_str(), GENERIC_READ,
                                      FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                      nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        const DWORD error = ::GetLastError();
        if (Missing(error)) {
            return ScoreFileRead::Missing;
        }
        problem_ = win32::DescribeError(error);
        return ScoreFileRead::Unreadable;
    }
    // A device name (CON, NUL, COM1) opens as something other than a file on disk.
    bool failed = ::GetFileType(file) != FILE_TYPE_DISK;
    const bool notRegular = failed;
    DWORD error = 0;
    while (!failed && count < capacity) {
        DWORD got = 0;
        const DWORD want = static_cast<DWORD>(std::min<std::size_t>(capacity - count, 1u << 30));
        if (::ReadFile(file, bytes + count, want, &got, nullptr) == 0) {
            failed = true;
            error = ::GetLastError();
            break;
        }
        if (got == 0) {
            break;
        }
        count += got;
    }
    if (currentFault == ScoreFileFault::ReadError) {
        failed = true;
        error = ERROR_READ_FAULT;
    }
    ::CloseHandle(file);
    if (failed) {
        count = 0;
        problem_ = notRegular ? kNotRegular : win32::DescribeError(error);
        return ScoreFileRead::Unreadable;
    }
    return ScoreFileRead::Read;
}

void* Win32ScoreFile::CreateTemporary(std::wstring& name) {
    // Each save has a name of its own, created here (CREATE_NEW never opens what is there), so
    // no other copy of the game can truncate it or move it into place half written.
    const std::wstring stem =
        folder_ + name_ + L".tmp-" + std::to_wstring(::GetCurrentProcessId()) + L"-";
    for (int i = 0; i < kTemporaryNames; ++i) {
        name = stem + std::to_wstring(i);
        const HANDLE file = ::CreateFileW(name.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                                          FILE_ATTRIBUTE_NORMAL, nullptr);
        if (file != INVALID_HANDLE_VALUE || ::GetLastError() != ERROR_FILE_EXISTS) {
            return file;
        }
    }
    ::SetLastError(ERROR_FILE_EXISTS);
    return INVALID_HANDLE_VALUE;
}

// Every save makes its temporary file while it holds the lock and moves or deletes it before
// letting go, so what the lock's holder finds at those names was left by a copy that died
// mid-save.
void Win32ScoreFile::RemoveLeftTemporaries() const {
    WIN32_FIND_DATAW found{};
    const HANDLE search = ::FindFirstFileW((folder_ + name_ + L".tmp*").c_str(), &found);
    if (search == INVALID_HANDLE_VALUE) {
        return;
    }
    const std::wstring fixed = name_ + L".tmp";
    const std::wstring own = fixed + L"-";
    do {
        const std::wstring name = found.cFileName;
        if ((found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) == 0 &&
            (name == fixed || name.compare(0, own.size(), own) == 0)) {
            ::DeleteFileW((folder_ + name).c_str());
        }
    } while (::FindNextFileW(search, &found) != 0);
    ::FindClose(search);
}

bool Win32ScoreFile::Replace(const std::uint8_t* bytes, std::size_t size) {
    problem_.clear();
    // A read-only file is the player's way of keeping the table as it is; a folder or a device
    // is no score file at all. Neither is replaced.
    const DWORD attributes = ::GetFileAttributesW(target_.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES && !Missing(::GetLastError())) {
        return Fail(win32::DescribeError(::GetLastError()));
    }
    if (attributes != INVALID_FILE_ATTRIBUTES) {
        if ((attributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
            return Fail(kNotRegular);
        }
        if ((attributes & FILE_ATTRIBUTE_READONLY) != 0) {
            return Fail(kReadOnly);
        }
    }
    std::wstring temporary;
    const HANDLE file = CreateTemporary(temporary);
    if (file == INVALID_HANDLE_VALUE) {
        return Fail(win32::DescribeError(::GetLastError()));
    }
    DWORD error = 0;
    const auto step = [&error](bool done) {
        if (!done && error == 0) {
            error = ::GetLastError();
        }
        return done;
    };
    bool ok = step(WriteAll(file, bytes, size));
    ok = ok && step(::FlushFileBuffers(file) != 0);
    ok = step(::CloseHandle(file) != 0) && ok;
    if (ok && currentFault == ScoreFileFault::StopBeforeRename) {
        ::Sleep(INFINITE); // held here, lock and all, until the test ends the process
    }
    if (ok && currentFault == ScoreFileFault::FailBeforeRename) {
        ok = false;
        error = ERROR_WRITE_FAULT;
    }
    if (ok && !MoveIntoPlace(temporary, target_, error)) {
        ok = false;
    }
    if (!ok) {
        ::DeleteFileW(temporary.c_str());
        return Fail(win32::DescribeError(error));
    }
    if (lock_ != nullptr) {
        RemoveLeftTemporaries();
    }
    return true;
}

bool Win32ScoreFile::Fail(std::string problem) {
    problem_ = std::move(problem);
    ReportNotSaved();
    return false;
}

void Win32ScoreFile::ReportNotSaved() const {
    const std::string why = problem_.empty() ? win32::DescribeError(ERROR_WRITE_FAULT) : problem_;
    const std::string target = win32::Narrow(target_);
    if (target == path_) {
        std::fprintf(stderr, "tattoo: high scores not saved to %s: %s\n", path_.c_str(),
                     why.c_str());
    } else {
        std::fprintf(stderr, "tattoo: high scores not saved to %s (a link to %s): %s\n",
                     path_.c_str(), target.c_str(), why.c_str());
    }
}

} // namespace port
