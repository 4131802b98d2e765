#include "game/Game.h"
#include "platform/ScoreFile.h"
#include "platform/System.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

namespace {

constexpr int kEntries = 10;
constexpr std::size_t kFileSize = 4 * kEntries;

// The handheld's root folder is the player's data folder; without one there is no file.
std::string ScorePath(const CGame& game) {
    const std::string root = port::CurrentSystem().DataRoot();
    return root.empty() ? std::string() : root + game.scoreFilePath;
}

// Fills the table from the file or with the default one, and says what the file was like.
// Without a data folder there is no file.
port::ScoreFileRead LoadTable(CGame& game, port::ScoreFile* file) {
    std::uint8_t bytes[kFileSize] = {};
    std::size_t count = 0;
    const port::ScoreFileRead result =
        file == nullptr ? port::ScoreFileRead::Missing : file->Read(bytes, kFileSize, count);
    game.highScores.clear();
    if (result == port::ScoreFileRead::Read) {
        // Records cut short keep the bytes that are there; the rest read as 0. The bytes are
        // assembled unsigned and only then become a signed entry.
        std::size_t next = 0;
        for (int i = 0; i < kEntries; ++i) {
            std::uint32_t value = 0;
            for (int b = 0; b < 4 && next < count; ++b, ++next) {
                value |= static_cast<std::uint32_t>(bytes[next]) << (8 * b);
            }
            game.highScores.push_back(static_cast<std::int32_t>(value));
        }
    } else {
        for (int i = 0; i < kEntries; ++i) {
            game.highScores.push_back(2000 - 200 * i);
        }
    }
    return result;
}

// Writes the first ten entries. A file that cannot be written saves nothing (the reason goes to
// standard error); the table in memory stays as it is.
void SaveTable(const CGame& game, port::ScoreFile& file) {
    if (game.highScores.size() < static_cast<std::size_t>(kEntries)) {
        return;
    }
    std::uint8_t bytes[kFileSize];
    for (int i = 0; i < kEntries; ++i) {
        const auto value = static_cast<std::uint32_t>(game.highScores[static_cast<std::size_t>(i)]);
        for (int b = 0; b < 4; ++b) {
            bytes[4 * i + b] = static_cast<std::uint8_t>(value >> (8 * b));
        }
    }
    // The back end hears of the file once it is whole on disk (the browser then keeps it).
    if (file.Replace(bytes, kFileSize)) {
        port::CurrentSystem().DataFileSaved(file.Path());
    }
}

} // namespace

void CGame::ReadScores() {
    const std::string path = ScorePath(*this);
    if (path.empty()) {
        LoadTable(*this, nullptr);
        return;
    }
    LoadTable(*this, port::OpenScoreFile(path).get());
}

void CGame::WriteScores() {
    const std::string path = ScorePath(*this);
    if (path.empty()) {
        return;
    }
    const std::unique_ptr<port::ScoreFile> file = port::OpenScoreFile(path);
    file->Lock();
    SaveTable(*this, *file);
}

void CGame::RecordTotal() {
    // Held from the read to the rename: a copy of the game ending its game meanwhile waits, then
    // reads the table with this total in it.
    const std::string path = ScorePath(*this);
    std::unique_ptr<port::ScoreFile> file;
    if (!path.empty()) {
        file = port::OpenScoreFile(path);
        file->Lock();
    }
    const port::ScoreFileRead read = LoadTable(*this, file.get());
    for (std::size_t i = 0; i < static_cast<std::size_t>(kEntries); ++i) {
        if (highScores[i] < totalScore) {
            highScores.insert(highScores.begin() + static_cast<std::ptrdiff_t>(i), totalScore);
            break;
        }
    }
    if (!file) {
        return;
    }
    // A table we could not read is shown as the default one, but never saved over the real one.
    if (read == port::ScoreFileRead::Unreadable) {
        file->ReportNotSaved();
    } else {
        SaveTable(*this, *file);
    }
}
