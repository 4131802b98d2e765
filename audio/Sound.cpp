#include "audio/Sound.h"

// NOT BUILT YET: placeholder bodies so the tree links while this file is written.
CSound::~CSound() = default;
int CSound::Load(std::uint16_t) { return 0; }
void CSound::Play(float, bool, float) {}
void CSound::SetPitch(float) {}
void CSound::SetVolume(float) {}
void CSound::Stop() {}
void CSound::Free() {}
