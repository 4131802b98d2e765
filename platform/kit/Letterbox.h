#pragma once
// Where the 240 x 320 picture sits in the window's surface, and how window positions map back
// onto it. Plain arithmetic, no SDL, so it is tested on its own.
#include "platform/Presentation.h"

#include <cstdint>

namespace port::kit {

// The picture at a whole scale, centred; left and top are negative when the surface is smaller
// than the picture at scale 1 (it is then cut, never shrunk).
struct Letterbox {
    int scale = 1;
    int left = 0;
    int top = 0;
};

// The part of the picture that is shown; the rest of it is black (the closing fade shrinks it).
struct VisibleRect {
    int x = 0;
    int y = 0;
    int width = kPictureWidth;
    int height = kPictureHeight;
    bool operator==(const VisibleRect&) const = default;
};

// The largest whole scale at which an area of width x height fits, at least 1.
int LargestScale(int areaWidth, int areaHeight, int width = kPictureWidth,
                 int height = kPictureHeight);

Letterbox FitPicture(int surfaceWidth, int surfaceHeight);

// The visible rectangle cut to the picture; an empty or negative size shows nothing.
VisibleRect ClipToPicture(VisibleRect rect);

// A window position (in window points) as a back-buffer pixel, clamped to the picture. The
// surface may have more pixels than the window has points (HiDPI).
struct PicturePoint {
    int x = 0;
    int y = 0;
};
PicturePoint MapToPicture(int windowX, int windowY, int windowWidth, int windowHeight,
                          int surfaceWidth, int surfaceHeight);

} // namespace port::kit
