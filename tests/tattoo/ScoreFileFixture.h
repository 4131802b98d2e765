/*
 * Lets tests compare score files byte for byte: a table goes through EncodeTable into WriteFile,
 * the game reads or saves it, and ReadFile is held against another encoded table. The byte helpers
 * take any path, while the fixture binds them to the score path under dataRoot. TearDown undoes
 * what a test may have changed before the base fixture's own teardown runs.
 */
#pragma once
// A game on a fresh data folder, with the means to plant, read and decode its score file.
#include "tests/support/GameFixture.h"

#include "platform/ScoreFile.h"

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

using ScoreBytes = std::vector<std::uint8_t>;
using ScoreTable = std::vector<std::int32_t>;

inline ScoreBytes EncodeTable(const ScoreTable& table) {
    ScoreBytes bytes;
    for (const std::int32_t entry : table) {
        // Unsigned, so that shifting a negative total is plain bit arithmetic; lowest byte first,
        // -2 becomes fe ff ff ff.
        const auto value = static_cast<std::uint32_t>(entry);
        for (int b = 0; b < 4; ++b) {
            bytes.push_back(static_cast<std::uint8_t>(value >> (8 * b)));
        }
    }
    return bytes;
}

inline const ScoreTable kDefaultTable = {2000, 1800, 1600, 1400, 1200, 1000, 800, 600, 400, 200};

inline void WriteBytes(const std::filesystem::path& path, const ScoreBytes& bytes) {
    // Binary, or Windows would write a 0a byte inside a total as 0d 0a.
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()),
              static_cast<std::streamsize>(bytes.size()));
}

inline std::optional<ScoreBytes> ReadBytes(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    // A file that cannot be opened gives nullopt, an empty one an empty vector, so tests can tell
    // them apart.
    if (!in) {
        return std::nullopt;
    }
    return ScoreBytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

class ScoreFileFixture : public GameFixture {
  protected:
    void TearDown() override {
        port::SetScoreFileFault(port::ScoreFileFault::None);
        // Adds the owner's bits and leaves the others; this overload throws on failure.
        std::filesystem::permissions(dataRoot, std::filesystem::perms::owner_all,
                                     std::filesystem::perm_options::add);
        GameFixture::TearDown();
    }

    std::filesystem::path ScorePath() const { return dataRoot / "tattooscores.dat"; }
    void WriteFile(const ScoreBytes& bytes) const { WriteBytes(ScorePath(), bytes); }
    std::optional<ScoreBytes> ReadFile() const { return ReadBytes(ScorePath()); }

    // Names in `folder` that a save of "tattooscores.dat" writes before its rename, today's
    // and those of earlier versions.
    static std::vector<std::string> Temporaries(const std::filesystem::path& folder) {
        std::vector<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(folder)) {
            const std::string name = entry.path().filename().string();
            // Matches only at the start of the name, so the score file itself is not counted.
            if (name.rfind("tattooscores.dat.tmp", 0) == 0) {
                names.push_back(name);
            }
        }
        return names;
    }
    bool NoTemporaryLeft() const { return Temporaries(dataRoot).empty(); }
};
