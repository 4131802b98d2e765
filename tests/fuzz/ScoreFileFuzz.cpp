// Reading arbitrary score files: whatever the bytes, the table has ten entries, each the
// little-endian value of its four bytes (zeros past the end), and recording a total afterwards
// writes back a 40-byte file and leaves nothing else beside it.
#include "game/Game.h"
#include "platform/headless/HeadlessSystem.h"

#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <iterator>
#include <memory>
#include <string>

namespace {

struct Harness {
    Harness() {
        auto headless = std::make_unique<port::HeadlessSystem>();
        system = headless.get();
        port::InstallSystem(std::move(headless));
        folder = std::filesystem::temp_directory_path() /
                 ("tattoo-fuzz-scores-" + std::to_string(::getpid()));
        std::filesystem::create_directories(folder);
        system->SetDataRoot(folder.string());
        game = std::make_unique<CGame>();
        path = folder.string() + game->scoreFilePath;
    }
    ~Harness() {
        game.reset();
        std::filesystem::remove_all(folder);
    }

    port::HeadlessSystem* system = nullptr;
    std::filesystem::path folder;
    std::string path;
    std::unique_ptr<CGame> game;
};

Harness& TheHarness() {
    static Harness harness;
    return harness;
}

void Check(bool condition) {
    if (!condition) {
        std::abort();
    }
}

std::int32_t Expected(const std::uint8_t* data, std::size_t size, std::size_t entry) {
    std::uint32_t value = 0;
    for (std::size_t b = 0; b < 4; ++b) {
        const std::size_t at = 4 * entry + b;
        if (at < size) {
            value |= static_cast<std::uint32_t>(data[at]) << (8 * b);
        }
    }
    return static_cast<std::int32_t>(value);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    Harness& h = TheHarness();
    std::FILE* file = std::fopen(h.path.c_str(), "wb");
    Check(file != nullptr);
    Check(std::fwrite(data, 1, size, file) == size);
    std::fclose(file);

    h.game->ReadScores();
    Check(h.game->highScores.size() == 10);
    for (std::size_t i = 0; i < 10; ++i) {
        Check(h.game->highScores[i] == Expected(data, size, i));
    }

    // A total made from the first bytes, to be offered to whatever table the file held.
    h.game->totalScore = size >= 2 ? static_cast<std::int32_t>(data[0] << 8 | data[1]) - 32768 : 0;
    h.game->RecordTotal();
    const std::size_t length = h.game->highScores.size();
    Check(length == 10 || length == 11);
    Check(std::filesystem::file_size(h.path) == 40);
    // The save's temporary file went into place: the score file is all the folder holds.
    Check(std::distance(std::filesystem::directory_iterator(h.folder),
                        std::filesystem::directory_iterator()) == 1);
    h.game->ReadScores();
    // The new table is the old one with the total inserted before its first smaller entry.
    std::size_t insertAt = 10;
    for (std::size_t i = 0; i < 10; ++i) {
        if (Expected(data, size, i) < h.game->totalScore) {
            insertAt = i;
            break;
        }
    }
    for (std::size_t i = 0; i < 10; ++i) {
        const std::int32_t want = i < insertAt    ? Expected(data, size, i)
                                  : i == insertAt ? h.game->totalScore
                                                  : Expected(data, size, i - 1);
        Check(h.game->highScores[i] == want);
    }
    return 0;
}
