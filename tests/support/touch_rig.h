// The touch interactions' rig: fresh arenas and character manager, the
// game input over the scripted pad (pad 0 connected) and a player character
// of a playable kind with its player object, all put back around each test.
// HoldTouch presses or lets go of the pad button that carries the touch
// action; Tick() is a tick context of 1/60 s reading pad 0.
#pragma once
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "character/character_manager.h"
#include "game/player/player_object.h"
#include "app/singleton_ptr.h"
#include "game/touch/flow_control.h"
#include "game/touch/touchmode_manager.h"
#include "qmx/io/virtual_pad.h"
#include "support/arena_scope.h"
#include "support/game_input_rig.h"
#include "system/input/input_actions.h"

namespace testsupport {

// A set of touch tables written from short row specs; while installed,
// the touch-mode manager reads it for every set.
class TouchTableFixture {
public:
    struct Row {
        int32_t kind = 1;
        int32_t zone = -1;
    };
    enum Table { kEntryDefs, kAreas, kCameraDefs, kViewDefs, kPoseDefs, kTargetDefs, kNone };

    // `rows` entries, then the terminator unless `terminated` is false.
    void Write(const std::vector<Row>& rows, bool terminated = true)
    {
        const std::size_t count = rows.size() + (terminated ? 1 : 0);
        defs.assign(count, Game::Touchmode::TouchEntryDef{});
        areas.assign(count, Game::Touchmode::TouchArea{});
        cameras.assign(count, Game::Touchmode::TouchCameraDef{});
        views.assign(count, Game::Touchmode::TouchViewDef{});
        poses.assign(count, Game::Touchmode::TouchPoseDef{});
        targets.assign(count, Game::Touchmode::TouchTargetDef{1, 0, {}, {}, Game::Touchmode::kNoGhostListGroup,
                                                              Game::Touchmode::kNoTouchSound});
        for (std::size_t i = 0; i < rows.size(); ++i) {
            defs[i].kind = rows[i].kind;
            defs[i].zone = rows[i].zone;
            defs[i].doorMapId = -1;
        }
    }
    void Install()
    {
        s_active = this;
        Game::Touchmode::TouchmodeManager::GetInstance()->SetTableSource(&Source);
    }
    static void Source(int32_t /*set*/, Game::Touchmode::TouchTableBinding* out)
    {
        TouchTableFixture& f = *s_active;
        *out = Game::Touchmode::TouchTableBinding{f.defs.data(),  f.areas.data(), f.cameras.data(), f.views.data(),
                                               f.poses.data(), f.targets.data(),
                                               static_cast<int64_t>(f.defs.size())};
        switch (f.missing) {
        case kEntryDefs: out->entryDefs = nullptr; break;
        case kAreas: out->areas = nullptr; break;
        case kCameraDefs: out->cameraDefs = nullptr; break;
        case kViewDefs: out->viewDefs = nullptr; break;
        case kPoseDefs: out->poseDefs = nullptr; break;
        case kTargetDefs: out->targetDefs = nullptr; break;
        case kNone: break;
        }
    }

    Table missing = kNone;
    std::vector<Game::Touchmode::TouchEntryDef> defs;
    std::vector<Game::Touchmode::TouchArea> areas;
    std::vector<Game::Touchmode::TouchCameraDef> cameras;
    std::vector<Game::Touchmode::TouchViewDef> views;
    std::vector<Game::Touchmode::TouchPoseDef> poses;
    std::vector<Game::Touchmode::TouchTargetDef> targets;

private:
    static inline TouchTableFixture* s_active = nullptr;
};

class TouchRig : public GameInputRig {
protected:
    void SetUp() override
    {
        GameInputRig::SetUp();
        Character::CharacterManager::Initialize();
        env.backend.ConnectGamepad(0);
        Frame();
    }
    void TearDown() override
    {
        Game::Touchmode::TouchmodeManager::GetInstance()->DestroyRunner();
        System::SingletonPtr<Game::Touchmode::TouchmodeManager>::Holder().Handle(System::SingletonInvalidateEvent{});
        Game::Player::ClearPlayerCharacter();
        Character::SetPlayerCharacter(nullptr);
        Character::CharacterManager::Shutdown();
        GameInputRig::TearDown();
    }

    // A player character of `kind` with its player object.
    Character::CharacterObject* MakePlayer(int32_t kind = 0)
    {
        player = Character::CharacterManager::CreateCharacter(Game::Player::GetPlayableCharacterType(kind), 1, 0);
        EXPECT_NE(player, nullptr);
        if (player == nullptr)
            return nullptr;
        Game::Player::CreatePlayerObject(kind, player);
        Character::SetPlayerCharacter(player);
        return player;
    }

    // Presses (or releases) the gamepad button whose virtual button carries
    // the touch action, and runs the input frame.
    void HoldTouch(bool held)
    {
        const int32_t button = System::Input::GetActionButton(Entry(), Game::Touchmode::kTouchAction);
        // The sixteen button bits, then the two triggers.
        for (uint32_t candidate = 0; candidate < 18; ++candidate) {
            host::pad::GamepadState state;
            if (candidate < 16)
                state.buttons = static_cast<uint16_t>(1u << candidate);
            else if (candidate == 16)
                state.leftTrigger = 255;
            else
                state.rightTrigger = 255;
            env.backend.SetGamepadInput(0, state);
            Frame();
            if (System::Input::IsButtonInMask(Entry()->pad->GetHeldMask(), button)) {
                if (!held) {
                    env.backend.SetGamepadInput(0, host::pad::GamepadState{});
                    Frame();
                }
                return;
            }
        }
        ADD_FAILURE() << "no pad button carries the touch action";
    }

    Game::Touchmode::TickContext Tick() { return Game::Touchmode::TickContext{1.0f / 60.0f, Entry(), {}}; }

    Character::CharacterObject* player = nullptr;

private:
    ArenaScope m_arenas;
};

}  // namespace testsupport
