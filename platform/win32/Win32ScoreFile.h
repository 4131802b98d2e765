#pragma once
// The score file on Windows: a named mutex for the folder, a temporary file created with
// CREATE_NEW beside the target, flushed, then MoveFileExW over it. Paths are UTF-8 outside and
// UTF-16 in every call.
#include "platform/ScoreFile.h"

#include <string>

namespace port {

class Win32ScoreFile final : public ScoreFile {
  public:
    explicit Win32ScoreFile(std::string path);
    ~Win32ScoreFile() override;
    Win32ScoreFile(const Win32ScoreFile&) = delete;
    Win32ScoreFile& operator=(const Win32ScoreFile&) = delete;

    void Lock() override;
    ScoreFileRead Read(std::uint8_t* bytes, std::size_t capacity, std::size_t& count) override;
    bool Replace(const std::uint8_t* bytes, std::size_t size) override;
    const std::string& Path() const override { return path_; }
    void ReportNotSaved() const override;

  private:
    void* CreateTemporary(std::wstring& name);
    void RemoveLeftTemporaries() const;
    bool Fail(std::string problem);

    std::string path_;    // as the game names it
    std::wstring target_; // where a link at path_ leads, or path_ itself
    std::wstring folder_; // the target's folder (with its separator), and the target's name
    std::wstring name_;
    void* lock_ = nullptr; // the folder's mutex while it is held
    std::string problem_;
};

} // namespace port
