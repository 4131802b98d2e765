#include "game/Game.h"
#include "screens/PlasmaKernel.h"

#include <memory>
#include <mutex>

void CGame::DrawPlasma() {
    if (backBuffer == nullptr || plasmaPalette == nullptr) {
        return;
    }
    // The extended tables are built on first use and rebuilt only if the tables or the palette
    // change; the lock only matters if two threads ever draw a plasma at once.
    static std::mutex kernelLock;
    static const std::unique_ptr<plasma::CPlasmaKernel> kernel =
        std::make_unique<plasma::CPlasmaKernel>();
    std::lock_guard<std::mutex> guard(kernelLock);
    kernel->Prepare(sineTable, cosineTable, plasmaPalette);
    // Inside RenderFrame, what the frame's last layers cover is left out.
    kernel->Draw(plasma::PlasmaTime(effectTime), backBuffer, plasma::CPlasmaKernel::Route::Best,
                 frameCover.active && !frameCover.Empty() ? &frameCover : nullptr);
}
