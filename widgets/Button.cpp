#include "widgets/Button.h"

// NOT BUILT YET: placeholder bodies so the tree links while this file is written.
CButton::CButton() = default;
CButton::~CButton() = default;
void CButton::SetImages(int, int) {}
void CButton::Draw() {}
void CButton::Animate(double) {}
bool CButton::HitTest(int, int) const { return false; }
void CButton::Release(int, int) {}
