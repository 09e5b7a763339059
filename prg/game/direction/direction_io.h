// Game::Direction::DirectionIo: the sound effects the after-photo
// directions play and the confirm action they wait for. The default plays
// through the game's sound-effect manager with default parameters and reads
// pad 0 (the action counts while it is enabled and newly pressed); tests
// install their own to hear the sounds.
//
// Thread rules: update thread only; SetDirectionIo while no direction runs.
#pragma once
#include <cstdint>

namespace Game::Direction {

constexpr int32_t kEventDirectionSound = 25625;
constexpr int32_t kHintDirectionSound = 25624;
constexpr int32_t kConfirmAction = 16;

class DirectionIo {
public:
    virtual ~DirectionIo() = default;
    virtual void PlaySound(int32_t id);
    // Whether the action is enabled and newly pressed on pad 0; false
    // without pad 0.
    virtual bool IsActionTriggered(int32_t action);
};

DirectionIo& GetDirectionIo();
// Null restores the default.
void SetDirectionIo(DirectionIo* io);

}  // namespace Game::Direction
