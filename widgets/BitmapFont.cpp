#include "widgets/BitmapFont.h"

// NOT BUILT YET: placeholder bodies so the tree links while this file is written.
CBitmapFont::CBitmapFont() = default;
CBitmapFont::~CBitmapFont() = default;
int CBitmapFont::Load(int) { return 1; }
int CBitmapFont::TextWidth(const std::string&) const { return 0; }
void CBitmapFont::DrawText(const std::string&, std::int32_t, std::int32_t, double) const {}
