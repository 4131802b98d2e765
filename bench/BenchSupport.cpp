#include "bench/BenchSupport.h"

#include <algorithm>
#include <cstring>
#include <limits>

namespace bench {

double MemcpyBaselineSeconds() {
    static const double seconds = [] {
        std::vector<std::uint16_t> from(kBackBufferPixels, 0x1234);
        std::vector<std::uint16_t> to(kBackBufferPixels, 0);
        double best = std::numeric_limits<double>::max();
        constexpr int kBatch = 200;
        for (int round = 0; round < 25; ++round) {
            const auto start = std::chrono::steady_clock::now();
            for (int i = 0; i < kBatch; ++i) {
                from[static_cast<std::size_t>(i) % kBackBufferPixels] = static_cast<std::uint16_t>(i);
                std::memcpy(to.data(), from.data(), kBackBufferPixels * 2);
                benchmark::DoNotOptimize(to.data());
                benchmark::ClobberMemory();
            }
            const double elapsed =
                std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
            best = std::min(best, elapsed / kBatch);
        }
        return best;
    }();
    return seconds;
}

} // namespace bench
