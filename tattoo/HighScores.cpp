#include "game/Game.h"
#include "platform/System.h"
#include "tattoo/ScoreFile.h"

#include <cstddef>
#include <cstdint>

namespace {

constexpr int kEntries = 10;
constexpr std::size_t kFileSize = 4 * kEntries;

// The handheld's root folder is the player's data folder; without one there is no file.
std::string ScorePath(const CGame& game) {
    const std::string root = port::CurrentSystem().DataRoot();
    return root.empty() ? std::string() : root + game.scoreFilePath;
}

// Fills the table from the file or with the default one, and says what the file was like.
port::ScoreFileRead LoadTable(CGame& game) {
    std::uint8_t bytes[kFileSize] = {};
    std::size_t count = 0;
    const std::string path = ScorePath(game);
    const port::ScoreFileRead result = path.empty()
                                           ? port::ScoreFileRead::Missing
                                           : port::ReadScoreFile(path, bytes, kFileSize, count);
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

} // namespace

void CGame::ReadScores() {
    LoadTable(*this);
}

void CGame::WriteScores() {
    const std::string path = ScorePath(*this);
    if (path.empty() || highScores.size() < static_cast<std::size_t>(kEntries)) {
        return;
    }
    std::uint8_t bytes[kFileSize];
    for (int i = 0; i < kEntries; ++i) {
        const auto value = static_cast<std::uint32_t>(highScores[static_cast<std::size_t>(i)]);
        for (int b = 0; b < 4; ++b) {
            bytes[4 * i + b] = static_cast<std::uint8_t>(value >> (8 * b));
        }
    }
    // A folder we cannot write to saves nothing; the table in memory stays as it is.
    if (port::ReplaceScoreFile(path, bytes, kFileSize)) {
        port::CurrentSystem().DataFileSaved(path);
    }
}

void CGame::RecordTotal() {
    const port::ScoreFileRead read = LoadTable(*this);
    for (std::size_t i = 0; i < static_cast<std::size_t>(kEntries); ++i) {
        if (highScores[i] < totalScore) {
            highScores.insert(highScores.begin() + static_cast<std::ptrdiff_t>(i), totalScore);
            break;
        }
    }
    // A table we could not read is shown as the default one, but never saved over the real one.
    if (read != port::ScoreFileRead::Unreadable) {
        WriteScores();
    }
}
