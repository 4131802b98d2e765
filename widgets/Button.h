#pragma once
#include "gfx/Bitmap.h"
#include "gfx/CoverMask.h"
#include "gfx/KeyedRuns.h"

#include <cstdint>
#include <string>

// Told of clicks, by the clicked button's name.
class CButtonListener {
  public:
    virtual void OnButtonClicked(const std::string& name) = 0;

  protected:
    ~CButtonListener() = default;
};

// An image button with a normal and a pressed look that slides in from, and out to, the nearer
// side of the screen.
class CButton {
  public:
    CButton();
    ~CButton();
    CButton(const CButton&) = delete;
    CButton& operator=(const CButton&) = delete;

    void SetImages(int normalId, int pressedId);
    void Draw();
    // Marks the pixels that Draw would write now (those of the loaded pictures only).
    void Cover(CCoverMask& mask) const;
    // What Cover depends on: the same piece twice marks the same pixels.
    CCoverMask::Piece CoverPiece() const;
    void Animate(double frameDelta);
    bool HitTest(int px, int py) const;
    void Release(int px, int py);
    // Drawn unless hidden and fully slid out.
    bool IsLive() const { return !(hidden && hideAmount >= 1.0); }
    // Mend: a button the game hid by entering another state stops taking the stylus at once,
    // while it still slides out; the press goes to what lies under it.
    bool TakesStylus() const { return IsLive() && !(hidden && ignoresStylus); }

    CButtonListener* owner = nullptr;
    std::int32_t x = 0;
    std::int32_t y = 0;
    std::int32_t hitWidth = 50;
    std::int32_t hitHeight = 50;
    bool pressed = false;
    CGDIBitmap normalImage;
    CGDIBitmap pressedImage;
    std::string name;
    bool hidden = true;
    double hideAmount = 1.0;
    // Set with `hidden` when a state change hid the button; matters only while it is hidden.
    bool ignoresStylus = false;

  private:
    // Where Draw puts the picture's left edge: x moved by the slide.
    std::int32_t DrawX() const;

    // The shown pixels of the two pictures SetImages loaded.
    CKeyedRuns normalRuns;
    CKeyedRuns pressedRuns;
};
