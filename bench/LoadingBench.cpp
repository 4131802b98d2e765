// Start-up, whole and in its parts: LoadAssets in a fresh window, the pictures it decodes, the
// menu music and the other sounds it decodes, and the loading screen it shows 26 times. Each is
// a ratio to a copy of the back buffer.
#include "app/GameLock.h"
#include "audio/OggDecoder.h"
#include "bench/BenchSupport.h"
#include "game/Game.h"
#include "gfx/Bitmap.h"
#include "platform/Resources.h"
#include "platform/headless/HeadlessSystem.h"

#include <chrono>
#include <memory>
#include <mutex>

namespace {

// The pictures LoadAssets decodes (the fonts' strips and the buttons' pictures included).
constexpr int kStartupPictures[] = {178, 162, 163, 164, 165, 102, 167, 166, 153, 154,
                                    159, 160, 158, 157, 187, 186, 185, 184, 181, 180,
                                    183, 182, 159, 160, 158, 157, 189, 191};
constexpr int kMusic = 202;
constexpr int kOtherSounds[] = {201, 148, 135, 136, 142, 143, 144, 145, 139, 137, 203, 190};

// Times only `body` of each iteration (set-up and tear-down around it are left out) and adds
// x_memcpy for it.
template <typename Before, typename Body, typename After>
void RunTimed(benchmark::State& state, Before&& before, Body&& body, After&& after) {
    double total = 0.0;
    std::int64_t iterations = 0;
    for (auto _ : state) {
        before();
        const auto start = std::chrono::steady_clock::now();
        body();
        const double seconds =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        state.SetIterationTime(seconds);
        total += seconds;
        ++iterations;
        after();
    }
    if (iterations > 0) {
        state.counters["x_memcpy"] =
            (total / static_cast<double>(iterations)) / bench::MemcpyBaselineSeconds();
    }
}

void BM_LoadAssets(benchmark::State& state) {
    port::InstallSystem(std::make_unique<port::HeadlessSystem>());
    CGame* game = nullptr;
    RunTimed(
        state,
        [&] {
            game = new CGame();
            gGameMain = game;
        },
        [&] {
            std::lock_guard<std::mutex> guard(GameLock());
            game->CreateGameWindow("Tattoo", 240, 320); // the loading runs inside
        },
        [&] {
            {
                std::lock_guard<std::mutex> guard(GameLock());
                game->Shutdown();
            }
            delete game;
            gGameMain = nullptr;
        });
}
BENCHMARK(BM_LoadAssets)->UseManualTime()->Unit(benchmark::kMillisecond);

void BM_LoadAssetsPictures(benchmark::State& state) {
    bench::RunWithRatio(state, [] {
        for (int id : kStartupPictures) {
            CGDIBitmap image;
            image.LoadFromResource(id);
            benchmark::DoNotOptimize(image.bitmap);
        }
    });
}
BENCHMARK(BM_LoadAssetsPictures)->Unit(benchmark::kMillisecond);

void DecodeSounds(benchmark::State& state, const int* ids, std::size_t count) {
    bench::RunWithRatio(state, [&] {
        for (std::size_t i = 0; i < count; ++i) {
            const port::Resource* resource = port::FindResource("AUDIO", ids[i]);
            if (resource == nullptr) {
                continue;
            }
            auto sample = port::DecodeOggVorbis(resource->data, resource->size);
            benchmark::DoNotOptimize(sample.get());
        }
    });
}

void BM_LoadAssetsMusic(benchmark::State& state) {
    const port::Resource* resource = port::FindResource("AUDIO", kMusic);
    if (resource == nullptr) {
        state.SkipWithError("the menu music is not embedded");
        return;
    }
    const auto sample = port::DecodeOggVorbis(resource->data, resource->size);
    DecodeSounds(state, &kMusic, 1);
    if (sample != nullptr) {
        state.counters["seconds"] = static_cast<double>(sample->frames.size()) / sample->frequency;
    }
}
BENCHMARK(BM_LoadAssetsMusic)->Unit(benchmark::kMillisecond);

void BM_LoadAssetsOtherSounds(benchmark::State& state) {
    DecodeSounds(state, kOtherSounds, std::size(kOtherSounds));
}
BENCHMARK(BM_LoadAssetsOtherSounds)->Unit(benchmark::kMillisecond);

// The 26 loading screens of one start-up, on a loaded game with the loading picture put back.
void BM_LoadAssetsScreens(benchmark::State& state) {
    port::InstallSystem(std::make_unique<port::HeadlessSystem>());
    auto game = std::make_unique<CGame>();
    gGameMain = game.get();
    {
        std::lock_guard<std::mutex> guard(GameLock());
        game->CreateGameWindow("Tattoo", 240, 320);
    }
    game->loadingImage = new CGDIBitmap();
    game->loadingImage->LoadFromResource(178);
    bench::RunWithRatio(state, [&] {
        for (int step = 0; step < 26; ++step) {
            game->ShowLoadingProgress(step == 0 ? 0.0f : static_cast<float>(4 * step));
        }
    });
    delete game->loadingImage;
    game->loadingImage = nullptr;
    {
        std::lock_guard<std::mutex> guard(GameLock());
        game->Shutdown();
    }
    game.reset();
    gGameMain = nullptr;
}
BENCHMARK(BM_LoadAssetsScreens)->Unit(benchmark::kMillisecond);

} // namespace
