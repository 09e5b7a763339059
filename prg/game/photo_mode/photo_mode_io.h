// Game::PhotoMode::PhotoModeIo: what photo mode asks of the pad and the
// sound effects. The default reads game actions on pad 0 (an action counts
// only while it is enabled and newly pressed) and plays through the game's
// sound-effect manager with default parameters; tests install their own to
// script the pad and hear the sounds.
//
// Thread rules: update thread only; SetPhotoModeIo while photo mode is not
// running.
#pragma once
#include <cstdint>

namespace Game::PhotoMode {

// The sound effects of photo mode.
constexpr int32_t kCursorSound = 384;
constexpr int32_t kDecideSound = 385;
constexpr int32_t kBackSound = 386;
constexpr int32_t kPageSound = 388;

class PhotoModeIo {
public:
    virtual ~PhotoModeIo() = default;
    // Enabled and pressed this frame on pad 0; false without pad 0.
    virtual bool IsActionPressed(int32_t action);
    virtual void PlaySound(int32_t id);
    // Enabled and pulsing this frame (pressed, then repeating while held)
    // on pad 0; false without pad 0. The menus' left, right, up and down.
    virtual bool IsActionRepeated(int32_t action);
    // Input device 0 is present: the button guide shows its pad glyphs.
    virtual bool HasInputDevice();
    // The posed characters' controls: an action held this frame on pad 0,
    // and stick 0 (left) or 1 (right) with its dead zone (0, 0 without
    // pad 0).
    virtual bool IsActionHeld(int32_t action);
    virtual void GetStick(int32_t stick, float* x, float* y);
};

// Never null.
PhotoModeIo& GetPhotoModeIo();
// Null restores the default.
void SetPhotoModeIo(PhotoModeIo* io);

}  // namespace Game::PhotoMode
