#include "widgets/Button.h"

#include "gfx/STGapiBuffer.h"

#include <cmath>

namespace {

std::int32_t WidthOf(const CGDIBitmap& image) {
    return image.bitmap != nullptr ? image.bitmap->width : 0;
}

std::int32_t HeightOf(const CGDIBitmap& image) {
    return image.bitmap != nullptr ? image.bitmap->height : 0;
}

} // namespace

CButton::CButton() = default;

// The members go in reverse order: name, then pressedImage, then normalImage.
CButton::~CButton() = default;

void CButton::SetImages(int normalId, int pressedId) {
    normalImage.LoadFromResource(normalId);
    pressedImage.LoadFromResource(pressedId);
    // A picture that did not load measures 0, which leaves a hit box no point can lie in.
    hitWidth = WidthOf(normalImage) - 3;
    hitHeight = HeightOf(normalImage) - 3;
    normalRuns.Build(normalImage.bitmap);
    pressedRuns.Build(pressedImage.bitmap);
}

std::int32_t CButton::DrawX() const {
    // 120 is half the handheld's screen, fixed; a button centred exactly on it slides right.
    const double direction = x + WidthOf(pressedImage) / 2 < 120 ? -200.0 : 200.0;
    const auto offset = static_cast<std::int32_t>(std::pow(hideAmount, 3.0) * direction);
    return x + offset;
}

void CButton::Draw() {
    const CGDIBitmap& picture = pressed ? pressedImage : normalImage;
    if (picture.bitmap == nullptr) {
        return;
    }
    gBackSurface.BlitKeyed(DrawX(), y, picture.bitmap->width, picture.bitmap->height,
                           picture.bitmap, 0, 0, 0);
}

void CButton::Cover(CCoverMask& mask) const {
    const CKeyedRuns& runs = pressed ? pressedRuns : normalRuns;
    runs.Cover(mask, (pressed ? pressedImage : normalImage).bitmap, DrawX(), y);
}

CCoverMask::Piece CButton::CoverPiece() const {
    return {(pressed ? pressedImage : normalImage).bitmap, DrawX(), y, 0, 0};
}

void CButton::Animate(double frameDelta) {
    if (hidden && hideAmount < 1.0) {
        hideAmount += 2.0 * frameDelta;
        if (hideAmount > 1.0) {
            hideAmount = 1.0;
        }
    } else if (!hidden && hideAmount > 0.0) {
        hideAmount -= 2.0 * frameDelta;
        if (hideAmount < 0.0) {
            hideAmount = 0.0;
        }
    }
}

bool CButton::HitTest(int px, int py) const {
    // The unmoved position: a button sliding out keeps its sensitive area until it is gone.
    const std::int64_t left = std::int64_t{x} + 3;
    const std::int64_t top = std::int64_t{y} + 3;
    return left <= px && px <= std::int64_t{x} + hitWidth && top <= py &&
           py <= std::int64_t{y} + hitHeight;
}

void CButton::Release(int px, int py) {
    if (pressed && HitTest(px, py) && owner != nullptr) {
        owner->OnButtonClicked(name);
    }
    pressed = false;
}
