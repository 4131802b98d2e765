#pragma once
// The desktop window's icon, decoded here like every picture of the game and handed down to the
// back end as plain pixels.
#include "platform/Presentation.h"

namespace port {

constexpr int kWindowIconId = 9100;

// The picture resource as RGBA; its pure-black pixels, the game's transparent colour, become
// see-through (the icon's rounded corners). Width 0 when the resource is missing or unreadable.
IconImage LoadWindowIcon(int resourceId = kWindowIconId);

} // namespace port
