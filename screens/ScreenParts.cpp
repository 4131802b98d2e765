#include "screens/ScreenParts.h"

#include "gfx/STGapiBuffer.h"

#include <cmath>
#include <cstdio>

namespace screens {

double Clamp01(double v) {
    if (v < 0.0) {
        return 0.0;
    }
    if (v > 1.0) {
        return 1.0;
    }
    return v;
}

std::optional<double> TimedTextScatter(float start, float stay, float now) {
    const float end = start + stay;
    if (!(now > start - 1.5f) || !(now < end + 1.5f)) {
        return std::nullopt;
    }
    if (now < start) {
        const float k = ((now + 1.5f) - start) * 0.6666667f;
        return 1.0 - Clamp01(static_cast<double>(k));
    }
    if (now > end) {
        const float k = (now - end) * 0.6666667f;
        return Clamp01(static_cast<double>(k));
    }
    return 0.0;
}

float CaptionScatter(double levelTime) {
    float u = static_cast<float>(1.0 - levelTime);
    if (levelTime > 2.5) {
        u = static_cast<float>(1.0 - (5.0 - levelTime));
    }
    if (u < 0.0f) {
        u = 0.0f;
    }
    if (u > 1.0f) {
        u = 1.0f;
    }
    return u;
}

std::int32_t VictoryPanelHeight(double victoryTimer) {
    const double k = Clamp01(victoryTimer - 4.0);
    const auto g = static_cast<std::int32_t>((1.0 - k) * -80.0);
    return 16 - g;
}

std::int32_t ResultPanelY(double resultTimer) {
    double v = (resultTimer - 4.0) * 240.0;
    if (v < 0.0) {
        v = 0.0;
    }
    if (v > 240.0) {
        v = 240.0;
    }
    return static_cast<std::int32_t>(std::pow(v, 2.0) - 30.0);
}

std::string FormatPercent(double value) {
    char text[400]; // room for any double
    std::snprintf(text, sizeof text, "%.1f%%", value);
    return text;
}

std::string FormatNumber(std::int32_t value) {
    char text[16];
    std::snprintf(text, sizeof text, "%d", value);
    return text;
}

std::string FormatRank(std::int32_t rank, std::int32_t score) {
    char text[32];
    std::snprintf(text, sizeof text, "%d. %d", rank, score);
    return text;
}

std::int32_t CentredX(const CBitmapFont& font, const std::string& text, std::int32_t column) {
    return column - font.TextWidth(text) / 2;
}

void BlitWhole(const CGDIBitmap& image, std::int32_t x, std::int32_t y) {
    if (image.bitmap != nullptr) {
        gBackSurface.Blit(x, y, image.bitmap->width, image.bitmap->height, image.bitmap, 0, 0);
    }
}

void BlitWholeKeyed(const CGDIBitmap& image, std::int32_t x, std::int32_t y) {
    if (image.bitmap != nullptr) {
        gBackSurface.BlitKeyed(x, y, image.bitmap->width, image.bitmap->height, image.bitmap, 0, 0,
                               0);
    }
}

} // namespace screens
