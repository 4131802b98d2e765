#pragma once
// The score file on POSIX file systems (Linux, and the page's file system in the browser):
// flock on the folder, a temporary file created with openat beside the target, renameat over it.
#include "platform/ScoreFile.h"

#include <string>

namespace port {

class PosixScoreFile final : public ScoreFile {
  public:
    explicit PosixScoreFile(std::string path);
    ~PosixScoreFile() override;
    PosixScoreFile(const PosixScoreFile&) = delete;
    PosixScoreFile& operator=(const PosixScoreFile&) = delete;

    void Lock() override;
    ScoreFileRead Read(std::uint8_t* bytes, std::size_t capacity, std::size_t& count) override;
    bool Replace(const std::uint8_t* bytes, std::size_t size) override;
    const std::string& Path() const override { return path_; }
    void ReportNotSaved() const override;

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

} // namespace port
