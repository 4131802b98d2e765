// The browser page's entry. Without arguments it plays the game (`record FILE` writes the session
// down too); `scenario FILE` and
// `replay FILE` (from the page's ?scenario= and ?replay=) run what tattoo-headless runs, with
// the same output, and show the frames on the page; `bench-plasma N` (?bench=plasma&frames=N)
// times the plasma.
#include "app/HeadlessMain.h"
#include "app/RunGame.h"
#include "app/Session.h"
#include "app/web/PlasmaBench.h"
#include "game/Game.h"
#include "platform/web/PageCalls.h"
#include "platform/web/WebSystem.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>

int main(int argc, char** argv) {
    port::web::SetStateReader([] { return gGameMain != nullptr ? gGameMain->state : -1; });
    port::web::SetLevelTimeReader(
        [] { return gGameMain != nullptr ? gGameMain->levelTime : -1.0; });
    if (argc >= 2 &&
        (std::strcmp(argv[1], "scenario") == 0 || std::strcmp(argv[1], "replay") == 0)) {
        port::ShowFramesOnPage();
        port::web::YieldNowAndThenWhileHeadless();
        const int status = HeadlessMain(argc, argv);
        std::fflush(stdout);
        tattoo_page_finished(status);
        return status;
    }
    if (argc >= 3 && std::strcmp(argv[1], "bench-plasma") == 0) {
        // As many frames as asked, within reason: the page must not freeze on any number.
        const int frames = std::clamp(std::atoi(argv[2]), 2 * kPlasmaBenchBatch, kPlasmaBenchMost);
        tattoo_page_bench(kPlasmaBenchBatch, RunPlasmaBench(frames));
        tattoo_page_finished(0);
        return 0;
    }
    port::UseWebSystem();
    // `record FILE` (?record=1): the game as usual, written down as tattoo --record writes it,
    // for tattoo-headless to replay.
    const int status = argc >= 3 && std::strcmp(argv[1], "record") == 0 ? RecordSession(argv[2])
                                                                        : RunGame(nullptr);
    // A page has no window to close: it says the game is over and offers another.
    tattoo_page_ended();
    return status;
}
