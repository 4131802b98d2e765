#include "audio/FSound.h"
#include "game/Game.h"
#include "gfx/GX.h"
#include "gfx/STGapiBuffer.h"
#include "platform/LogMessage.h"

#include <cstdio>
#include <cstring>

namespace {

void SetHidden(CButton* button) {
    if (button != nullptr) {
        button->hidden = true;
    }
}

} // namespace

void CGame::DecodeSoundsAhead() {
    // In the order LoadAssets loads them, the music first: the workers take them in turn.
    static constexpr std::uint16_t kSounds[] = {202, 201, 148, 135, 136, 142, 143,
                                                144, 145, 139, 137, 203, 190};
    for (const std::uint16_t id : kSounds) {
        CSound::Prefetch(id);
    }
}

void CGame::DecodeAhead() {
    // As LoadAssets loads them: the loading screen's pictures, the sounds, the rest.
    for (const int id : {178, 162, 163, 164, 165}) {
        CGDIBitmap::Prefetch(id);
    }
    DecodeSoundsAhead();
    for (const int id : {102, 167, 166, 153, 154, 159, 160, 158, 157, 187, 186, 185, 184, 181, 180,
                         183, 182, 189, 191}) {
        CGDIBitmap::Prefetch(id);
    }
}

int CGame::LoadAssets() {
    loadingImage = new CGDIBitmap();
    loadingImage->LoadFromResource(178);
    ShowLoadingProgress(0.0f);

    frameCornerImages[0].LoadFromResource(162);
    frameCornerImages[1].LoadFromResource(163);
    frameCornerImages[2].LoadFromResource(164);
    frameCornerImages[3].LoadFromResource(165);
    ShowLoadingProgress(4.0f);

    // The result is not looked at: without a device the game goes on silent.
    port::FSOUND_Init(44100, 16, 0);
    // Already under way when the program started it before its window; otherwise now.
    DecodeSoundsAhead();
    // The menu music already plays while the rest loads.
    musicSound.Load(202);
    musicSound.Play(1.0f, true, 1.0f);
    ShowLoadingProgress(8.0f);

    clickSound.Load(201);
    ShowLoadingProgress(12.0f);
    needleSound.Load(148);
    ShowLoadingProgress(16.0f);
    missSound1.Load(135);
    ShowLoadingProgress(20.0f);
    missSound2.Load(136);
    ShowLoadingProgress(24.0f);
    thisKindSound1.Load(142);
    ShowLoadingProgress(28.0f);
    thisKindSound2.Load(143);
    ShowLoadingProgress(32.0f);
    thisKindSound3.Load(144);
    ShowLoadingProgress(36.0f);
    ratingBadSound.Load(145);
    ShowLoadingProgress(40.0f);
    ratingMidSound.Load(139);
    ShowLoadingProgress(44.0f);
    ratingGoodSound.Load(137);
    ShowLoadingProgress(48.0f);
    painSound.Load(203);
    ShowLoadingProgress(52.0f);
    endMusicSound.Load(190);
    ShowLoadingProgress(56.0f);

    smallFont.Load(102);
    ShowLoadingProgress(60.0f);
    largeFont.Load(167);
    ShowLoadingProgress(64.0f);
    resultPanelImage.LoadFromResource(166);
    resultPanelRuns.Build(resultPanelImage.bitmap);
    ShowLoadingProgress(68.0f);

    inkImage.Create(240, 320);
    inkButton = CreateButton("ink", 153, 154, 10, 10);
    ShowLoadingProgress(72.0f);
    tattooReadyButton = CreateButton("tattooReady", 159, 160, 180, 10);
    ShowLoadingProgress(76.0f);
    abortGameButton = CreateButton("abortGame", 158, 157, 180, 70);

    // On a screen shorter than 320 rows the menu keeps its 45-row spacing and ends 90 rows
    // above the bottom.
    const bool tall = screenHeightMetric >= 320;
    startGameButton =
        CreateButton("mmStartGame", 187, 186, 30, tall ? 45 : screenHeightMetric - 225);
    ShowLoadingProgress(80.0f);
    highScoreButton =
        CreateButton("mmHighScore", 185, 184, 55, tall ? 105 : screenHeightMetric - 180);
    ShowLoadingProgress(84.0f);
    creditsButton = CreateButton("mmCredits", 181, 180, 35, tall ? 165 : screenHeightMetric - 135);
    ShowLoadingProgress(88.0f);
    exitGameButton = CreateButton("mmExitGame", 183, 182, 50, tall ? 225 : screenHeightMetric - 90);
    ShowLoadingProgress(92.0f);
    okButton = CreateButton("ok", 159, 160, 45, screenHeightMetric - 70);
    ShowLoadingProgress(96.0f);
    noButton = CreateButton("no", 158, 157, 145, screenHeightMetric - 70);
    SetHidden(okButton);
    SetHidden(noButton);
    ShowLoadingProgress(100.0f);

    gameOverImage.LoadFromResource(189);
    victoryImage.LoadFromResource(191);

    delete loadingImage;
    loadingImage = nullptr;

    // Loading took its time; the first tick must not count it.
    frameTimer.Mark();
    EnterMenu();
    return 0;
}

void CGame::ShowLoadingProgress(float percentage) {
    char text[64];
    std::snprintf(text, sizeof text, "Loading at: %.2f", static_cast<double>(percentage));
    LogMessage(text);

    TakeBackBuffer(); // the bar is drawn over what the back buffer holds
    if (loadingImage != nullptr && loadingImage->bitmap != nullptr) {
        const NativeBitmap* image = loadingImage->bitmap;
        gBackSurface.Blit(0, 0, image->width, image->height, image, 0, 0);
    }
    if (percentage > 0.0f) {
        // The bar fills the loading picture's trough; DrawPanel raises it to 16 wide.
        DrawPanel(19, 150, static_cast<int>(percentage * 1.99), 26);
    }

    void* display = port::GXBeginDraw();
    if (display != nullptr && backBuffer != nullptr) {
        std::memcpy(display, backBuffer,
                    static_cast<std::size_t>(screenWidth) * static_cast<std::size_t>(screenHeight) *
                        2);
    }
    port::GXEndDraw();
}
