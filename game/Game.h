#pragma once
// The one object that holds the whole game. Its operations are spread over the subsystem
// folders (game/, tattoo/, screens/, app/), one concern a file.
#include "audio/Sound.h"
#include "game/FrameTimer.h"
#include "gfx/Bitmap.h"
#include "gfx/CoverMask.h"
#include "gfx/GDISurface.h"
#include "gfx/GX.h"
#include "gfx/KeyedRuns.h"
#include "platform/System.h"
#include "widgets/BitmapFont.h"
#include "widgets/Button.h"

#include <cstdint>
#include <string>
#include <vector>

enum GameState : std::int32_t {
    StateMenu = 0,
    StateTattooing = 1,
    StateLevelResult = 2,
    StateGameOver = 3,
    StateCredits = 4,
    StateVictory = 6,
    StateHighScores = 7,
};

// The plasma's trigonometry: sin and cos of i * 2pi / 1024, times 1024, truncated.
extern std::int32_t sineTable[1024];
extern std::int32_t cosineTable[1024];

class CGame final : public CButtonListener {
  public:
    CGame();
    ~CGame();
    CGame(const CGame&) = delete;
    CGame& operator=(const CGame&) = delete;

    // Window, loop and shutdown (app/).
    int CreateGameWindow(const char* className, int width, int height);
    void RunMessageLoop();
    int Shutdown();
    void OnKeyDown(int keyCode);

    // States and the logic tick (game/GameStates.cpp).
    void Tick();
    void HandleTap();
    void HideAllButtons();
    void EnterMenu();
    void EnterCredits();
    void EnterHighScores();
    void EnterGameOver();
    void EnterVictory();

    // Button events and the confirmation dialog (game/Dialog.cpp).
    void OnButtonClicked(const std::string& name) override;
    void OpenDialog(const std::string& id, const std::string& text);
    void AnimateDialog();
    void AnswerDialog(const std::string& id, bool confirmed);
    void ResetGame();

    // Start-up loading (game/AssetLoading.cpp).
    int LoadAssets();
    void ShowLoadingProgress(float percentage);
    // Start decoding on other threads every sound, or every picture and sound, that LoadAssets
    // loads; each load still takes its own, where and when it always did. A program that calls
    // DecodeAhead ends it with port::DropPrefetchedPictures and port::DropPrefetchedSamples.
    static void DecodeSoundsAhead();
    static void DecodeAhead();

    // Buttons (game/GameButtons.cpp).
    CButton* CreateButton(const std::string& name, int normalId, int pressedId, int x, int y);
    void AnimateButtons();
    bool HandleButtonPen(bool down);

    // The level (tattoo/).
    void StartLevel();
    void PrepareStencil();
    void TickTattooing();
    void CheckMiss(std::int32_t cx, std::int32_t cy);
    void RegisterPainTap();
    void React(const std::string& event);
    std::int32_t CountErrors();
    void FinishLevel();
    void ReadScores();
    void WriteScores();
    void RecordTotal();

    // Screens (screens/).
    void RenderFrame();
    // Renders a frame and returns the back buffer holding it, for a caller that reads the
    // picture (a recording's checkpoint): the one way outside screens/ to see a frame drawn.
    const std::uint16_t* RenderPicture();
    // After a frame drawn straight into the display (see RenderFrame), makes the back buffer
    // hold it again: for whatever reads the back buffer or draws into it outside RenderFrame.
    void TakeBackBuffer();
    bool DrawsEveryPixel() const;
    void DrawPanel(int x, int y, int width, int height);
    void BuildPlasmaPalette();
    void DrawPlasma();
    void DrawMenuScreen();
    void DrawTattooScreen();
    void DrawTimedText(bool centred, const std::string& text, std::int32_t x, std::int32_t y,
                       float start, float stay, float now);
    void DrawCreditsScreen();
    void DrawVictoryScreen();
    void DrawResultScreen();
    void DrawGameOverScreen();
    void DrawHighScoreScreen();

    // Fields, in the order that fixes their destruction (reverse of this).
    bool running = true;
    bool penDown = false;
    std::int32_t penX = 0;
    std::int32_t penY = 0;
    CSound needleSound;
    CSound clickSound;
    std::int32_t screenHeight = 0;
    std::int32_t screenWidth = 0;
    bool buttonGrabbed = false;
    CGDIBitmap* loadingImage = nullptr;
    std::uint16_t* backBuffer = nullptr;
    CGDIBitmap skinImage;
    CGDIBitmap inkImage;
    CGDIBitmap stencilImage;
    CGDIBitmap gameOverImage;
    CGDIBitmap victoryImage;
    port::HWND hwnd = nullptr;
    CGDISurface gdiSurface;
    CBitmapFont smallFont;
    CBitmapFont largeFont;
    port::GXDisplayProperties displayProperties{};
    std::vector<CButton*> buttons;
    double inkLevel = 0.0;
    CFrameTimer frameTimer;
    double frameDelta = 0.0;
    std::int32_t state = StateMenu;
    std::int32_t gridX = 0;
    std::int32_t gridY = 0;
    std::int32_t gridWidth = 0;
    std::int32_t gridHeight = 0;
    std::uint8_t* inkGrid = nullptr;
    CSound missSound1;
    CSound missSound2;
    CSound musicSound;
    CSound thisKindSound1;
    CSound thisKindSound2;
    CSound thisKindSound3;
    CSound ratingBadSound;
    CSound ratingMidSound;
    CSound ratingGoodSound;
    CSound painSound;
    CSound endMusicSound;
    float voicePitch = 0.0f;
    double voiceCooldown = 0.0;
    double levelTime = 0.0;
    double gameOverTimer = 0.0;
    double victoryTimer = 0.0;
    double creditsTimer = 0.0;
    double highScoresTimer = 0.0;
    std::int32_t highScoresLeaving = 0;
    std::int32_t painTapCount = 0;
    double painTimer = 0.0;
    std::vector<std::int32_t> highScores;
    double ratingTimer = 0.0;
    CGDIBitmap frameCornerImages[4];
    CButton* okButton = nullptr;
    CButton* noButton = nullptr;
    CButton* inkButton = nullptr;
    CButton* tattooReadyButton = nullptr;
    CButton* abortGameButton = nullptr;
    CButton* startGameButton = nullptr;
    CButton* highScoreButton = nullptr;
    CButton* creditsButton = nullptr;
    CButton* exitGameButton = nullptr;
    double dialogOpenness = 0.0;
    std::int32_t dialogPhase = 0;
    std::string dialogText;
    std::string dialogId;
    std::int32_t totalScore = 0;
    double effectTime = 0.0;
    std::uint16_t* plasmaPalette = nullptr;
    std::int32_t plasmaPaletteSize = 0;
    CGDIBitmap resultPanelImage;
    // The panel's shown pixels, found once at load: most of the picture is transparent.
    CKeyedRuns resultPanelRuns;
    double resultTimer = 0.0;
    std::int32_t resultLeaving = 0;
    std::int32_t levelScore = 0;
    std::int32_t level = 0;
    double accuracyPercent = 0.0;
    double speedPercent = 0.0;
    std::int32_t lastRating = 0;
    std::int32_t focusCounter = 0;
    std::string scoreFilePath;
    double exitFade = 0.0;
    std::int32_t exiting = 0;
    bool mirrorX = false;
    std::int32_t screenWidthMetric = 0;
    std::int32_t screenHeightMetric = 0;
    // Scratch of RenderFrame: what the layers drawn last will cover in the frame being drawn.
    CCoverMask frameCover;
    // A frame that writes every pixel is drawn into the display's buffer instead of the back
    // buffer and a copy; the back buffer then holds an older frame until TakeBackBuffer.
    bool backBufferBehind = false;
    bool drawWholeFramesInPlace = true; // cleared to draw every frame the plain way (checks)
    std::vector<CCoverMask::Piece> coverPieces; // the pieces of this frame's mask (scratch)
};

// Set by the constructor and cleared by the destructor; the window procedure uses it.
extern CGame* gGame;
// Set by the entry function; the render thread uses it.
extern CGame* gGameMain;
