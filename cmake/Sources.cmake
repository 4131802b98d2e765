# Which files make which library. tattoo_core is the game and every back end without a window
# (headless, replay) and has no SDL; tattoo_sdl (the desktop) and tattoo_web (the page) each add
# their own back end on top of it. A new back end lists its files here under its condition.

# The game.
tattoo_add_files(tattoo_core
    app/CommandLine.cpp app/Folder.cpp app/GameLock.cpp app/GameWindow.cpp app/HeadlessMain.cpp
    app/MessageLoop.cpp app/RenderThread.cpp app/RunGame.cpp app/Scenario.cpp app/Session.cpp
    app/WindowProc.cpp
    game/AssetLoading.cpp game/Dialog.cpp game/FrameTimer.cpp game/Game.cpp game/GameButtons.cpp
    game/GameStates.cpp
    tattoo/GameRandom.cpp tattoo/HighScores.cpp tattoo/LevelSetup.cpp tattoo/Needle.cpp
    tattoo/Reactions.cpp
    screens/CreditsScreen.cpp screens/FrameRenderer.cpp screens/MenuScreen.cpp screens/Plasma.cpp
    screens/PlasmaKernel.cpp screens/PlasmaPalette.cpp screens/ScoreScreens.cpp
    screens/ScreenParts.cpp screens/TattooScreen.cpp screens/TimedText.cpp
    screens/VictoryScreen.cpp
    widgets/BitmapFont.cpp widgets/Button.cpp
    gfx/Bitmap.cpp gfx/CoverMask.cpp gfx/GX.cpp gfx/KeyedRuns.cpp gfx/PictureDecoder.cpp
    gfx/PicturePrefetch.cpp gfx/PngWriter.cpp gfx/STGapiBuffer.cpp gfx/WindowIcon.cpp
    audio/FSound.cpp audio/Mixer.cpp audio/OggDecoder.cpp audio/SamplePrefetch.cpp audio/Sound.cpp)

# The platform layer every build has: the interface, what back ends share (kit/) and the back
# ends without a window.
tattoo_add_files(tattoo_core
    platform/AudioOutput.cpp platform/DecodingAhead.cpp platform/FileAccess.cpp
    platform/LogMessage.cpp platform/Presentation.cpp platform/Resources.cpp platform/SleepingWork.cpp platform/System.cpp
    platform/Threads.cpp
    platform/kit/FrameScaler.cpp platform/kit/Letterbox.cpp platform/kit/Stylus.cpp
    platform/headless/HeadlessSystem.cpp
    platform/replay/Recording.cpp platform/replay/RecordingSystem.cpp
    platform/replay/ReplaySystem.cpp)

# The file-system halves of the score file and of the tools' own files (platform/ScoreFile.h,
# platform/FileAccess.h); the page's file system is a POSIX one too.
tattoo_add_files(tattoo_core platform/posix/FileAccess.cpp platform/posix/PosixScoreFile.cpp
    CONDITION UNIX)
# Windows's half, and the Win32 calls of the entries (arguments, console, end requests) and of
# the desktop back end (the render thread's priority and paced sleep).
tattoo_add_files(tattoo_core
    platform/win32/Utf8.cpp platform/win32/Win32Error.cpp platform/win32/Win32FileAccess.cpp
    platform/win32/Win32Main.cpp platform/win32/Win32ScoreFile.cpp platform/win32/Win32Thread.cpp
    CONDITION WIN32)

# The desktop back end, and the desktop's main body that starts it.
tattoo_add_files(tattoo_sdl
    app/WinMain.cpp
    platform/sdl/SdlAudioOutput.cpp platform/sdl/SdlPresenter.cpp platform/sdl/SdlSystem.cpp
    platform/sdl/X11Watch.cpp
    CONDITION NOT EMSCRIPTEN)

# The page's back end.
tattoo_add_files(tattoo_web
    platform/web/WebAudioOutput.cpp platform/web/WebCanvas.cpp platform/web/WebStorage.cpp
    platform/web/WebSystem.cpp
    CONDITION EMSCRIPTEN)
