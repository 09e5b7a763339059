#include "graphics/postfx/post_effect_switches.h"

namespace Graphics::PostEffect {

uint8_t dofEnabled = 0;
uint8_t fxaaEnabled = 0;
uint8_t radialBlurEnabled = 0;
qmgl::CTexture* ghostBlurTarget = nullptr;
qmgl::CTexture* ghostClearTarget = nullptr;
int32_t finalPassSelector = 0;
bool fxaaOption = false;
uint8_t ghostCharacterMode = 0;

void SetDofEnabled(uint8_t value) { dofEnabled = value; }
uint8_t GetDofEnabled() { return dofEnabled; }
void SetFxaaEnabled(uint8_t value) { fxaaEnabled = value; }
uint8_t GetFxaaEnabled() { return fxaaEnabled; }
void SetRadialBlurEnabled(uint32_t value) { radialBlurEnabled = value != 0 ? 1 : 0; }
bool GetRadialBlurEnabled() { return radialBlurEnabled != 0; }
void SetGhostBlurTarget(qmgl::CTexture* texture) { ghostBlurTarget = texture; }
qmgl::CTexture* GetGhostBlurTarget() { return ghostBlurTarget; }
void SetGhostClearTarget(qmgl::CTexture* texture) { ghostClearTarget = texture; }
qmgl::CTexture* GetGhostClearTarget() { return ghostClearTarget; }
void SetFinalPassSelector(int32_t selector) { finalPassSelector = selector; }
int32_t GetFinalPassSelector() { return finalPassSelector; }
void SetFxaaOption(bool on) { fxaaOption = on; }
bool GetFxaaOption() { return fxaaOption; }
void SetGhostCharacterMode(uint32_t value) { ghostCharacterMode = value != 0 ? 1 : 0; }
bool GetGhostCharacterMode() { return ghostCharacterMode != 0; }

void ResetSwitches()
{
    dofEnabled = 0;
    fxaaEnabled = 0;
    radialBlurEnabled = 0;
    ghostBlurTarget = nullptr;
    ghostClearTarget = nullptr;
    finalPassSelector = 0;
    fxaaOption = false;
    ghostCharacterMode = 0;
}

}  // namespace Graphics::PostEffect

namespace Graphics {
namespace {

bool g_ghostPassEnabled = true;

}  // namespace

bool IsGhostPassEnabled()
{
    return g_ghostPassEnabled;
}

void SetGhostPassEnabled(bool enabled)
{
    g_ghostPassEnabled = enabled;
}

}  // namespace Graphics
