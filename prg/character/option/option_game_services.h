// What the option record drives in the game above it: the cameras' invert
// switches and turning speeds, and the player's control type. The game's
// start-up installs them (tests that watch them install their own); with
// none installed an applied setting stays in the record alone, as it does
// before the game is up.
//
// Thread rules: installed during start-up; read on the update thread.
#pragma once
#include <cstdint>

namespace Menu {

class CameraOptionSink;

struct OptionGameServices {
    // Where a record without a sink of its own hands its camera settings.
    CameraOptionSink* cameras = nullptr;
    // The player's control type option (1: the alternative controls).
    void (*setControlType)(uint8_t option) = nullptr;
};

void SetOptionGameServices(const OptionGameServices& services);
const OptionGameServices& GetOptionGameServices();

}  // namespace Menu
