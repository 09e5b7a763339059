// The switches through which the frame's HDR object tells the game's
// post-effect functors what to draw. Each is a plain global that keeps its
// last value between frames; the one-shot targets are cleared by the
// functor that uses them.
//
// Thread rules: the render thread writes and reads every switch, except
// fxaaOption, which the options menu writes on the update thread and the HDR
// object reads once a frame as a single byte (a torn read cannot happen and a
// late one only delays the change by a frame).
#pragma once
#include <cstdint>

namespace qmgl {
class CTexture;
}

namespace Graphics::PostEffect {

extern uint8_t dofEnabled;
extern uint8_t fxaaEnabled;
extern uint8_t radialBlurEnabled;  // 0 or 1
// The afterimage target the ghost blur draws into this frame (not referenced).
extern qmgl::CTexture* ghostBlurTarget;
// The target the ghost pass clears once after a history reset (not referenced).
extern qmgl::CTexture* ghostClearTarget;
// Which final pass of the package draws this frame.
extern int32_t finalPassSelector;
extern bool fxaaOption;
// While true the cutscene character drawing queues marked characters as
// ghost models; nothing in the game sets it.
extern uint8_t ghostCharacterMode;  // 0 or 1

void SetDofEnabled(uint8_t value);
uint8_t GetDofEnabled();
void SetFxaaEnabled(uint8_t value);
uint8_t GetFxaaEnabled();
// Any non-zero value stores 1.
void SetRadialBlurEnabled(uint32_t value);
bool GetRadialBlurEnabled();
void SetGhostBlurTarget(qmgl::CTexture* texture);
qmgl::CTexture* GetGhostBlurTarget();
void SetGhostClearTarget(qmgl::CTexture* texture);
qmgl::CTexture* GetGhostClearTarget();
void SetFinalPassSelector(int32_t selector);
int32_t GetFinalPassSelector();
// The options menu: on when its anti-aliasing setting is 1.
void SetFxaaOption(bool on);
bool GetFxaaOption();
// Any non-zero value stores 1.
void SetGhostCharacterMode(uint32_t value);
bool GetGhostCharacterMode();
// Every switch back to its start value (the program's shutdown: a later
// start in the same process begins as the first did).
void ResetSwitches();

}  // namespace Graphics::PostEffect

namespace Graphics {

// Whether the renderer draws its ghost pass (on unless switched off); a
// settable flag until the renderer owns it.
bool IsGhostPassEnabled();
void SetGhostPassEnabled(bool enabled);

}  // namespace Graphics
