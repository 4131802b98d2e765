#pragma once
// The page's side of the web back end (platform/web/library_tattoo.js, web/tattoo-page.js).
#include <cstdint>

extern "C" {
// Yields to the browser until it has painted what was drawn (ASYNCIFY).
void tattoo_page_wait_paint(void);
// Yields to the browser for one turn of its event loop (ASYNCIFY).
void tattoo_page_yield(void);
// True while the page is hidden or frozen: the game is paused.
int tattoo_page_paused(void);
// Returns once the page is shown again (ASYNCIFY).
void tattoo_page_wait_shown(void);
// performance.now() less the time the page spent hidden, in milliseconds: the game's clock.
double tattoo_page_clock(void);
// Shows a 240 x 320 RGBA frame; only the visible part (x, y, width, height) is drawn, the rest
// of the picture is black.
void tattoo_page_present(const void* rgba, int x, int y, int width, int height);
// Moves queued input into `events` (kInputWords ints each) and returns how many ints it wrote.
int tattoo_page_take_input(std::int32_t* events, int capacity);
// True when the browser has Web Audio; the sound starts with the first tap or key.
int tattoo_page_audio_open(int rate);
// Frames to mix now to keep the sound going; -1 while the sound has not started.
int tattoo_page_audio_wanted(void);
void tattoo_page_audio_push(const std::int16_t* samples, int frames);
void tattoo_page_audio_close(void);
// A frame was shown while the game was in `state`.
void tattoo_page_note_frame(int state);
// The game's message loop runs (the loading is done).
void tattoo_page_loop_started(void);
// A benchmark drew `frames` frames in `ms` milliseconds.
void tattoo_page_bench(int frames, double ms);
// The player left the game ("exit"): the page offers to start again.
void tattoo_page_ended(void);
// A scenario or replay ended with this exit status.
void tattoo_page_finished(int status);
}

namespace port::web {

// One input event from the page: kind, x, y (device pixels inside the canvas), the canvas's
// width and height in device pixels, and a key code.
constexpr int kInputWords = 6;
enum InputKind : int { kPenDown = 1, kPenMove = 2, kPenUp = 3, kKeyDown = 4, kExpose = 5 };

} // namespace port::web
