// A motion pack and its clip package built in memory, and characters bound
// to them over fresh arenas and a fresh character manager; the player's
// surroundings are reset around each test. Each motion's clip is a 2 s
// curve; its row is given as bytes (MotionRow writes the usual fields). An
// animation script, when given, binds to the motions of the characters made
// after it by their names ("G_R_" + clip).
#pragma once
#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "prg/game/player/player_rig.h"
#include "character/character_manager.h"
#include "character/motion/animation/animation_pack_data.h"
#include "character/motion/animation/character_animation_object.h"
#include "character/motion/character_motion_object.h"
#include "character/script/animation_script_resource.h"
#include "game/player/player_object.h"
#include "support/arena_scope.h"
#include "support/engine_context_scope.h"
#include "support/character/motion_fixture_pack.h"
#include "support/package_writer.h"
#include "support/recording_allocator.h"
#include "system/resource/file/file_data_resource.h"
#include "system/resource/motion_package_resource.h"

namespace testsupport {

class MotionPackRig {
public:
    MotionPackRig() = default;
    MotionPackRig(const MotionPackRig&) = delete;
    MotionPackRig& operator=(const MotionPackRig&) = delete;

    // Builds the pack; false when it does not set up.
    bool Build(const std::vector<RigMotion>& motions)
    {
        ResetPlayerSurroundings();
        Character::CharacterManager::Initialize();
        m_started = true;
        return m_fixture.Build(motions);
    }
    ~MotionPackRig()
    {
        if (!m_started)
            return;
        Character::CharacterManager::Shutdown();
        // The characters that played its lists are gone; the arenas it
        // lives in are still there.
        m_script.reset();
        Game::Player::ClearPlayerCharacter();
        ResetPlayerSurroundings();
    }

    void SetScript(const char* text)
    {
        m_script.emplace("RES:/character/G_R/G_R.anmscr", nullptr);
        m_script->ParseText(text);
    }

    Character::CharacterObject* Make(int32_t type, uint16_t id)
    {
        Character::CharacterObject* c =
            Character::CharacterManager::CreateCharacter(static_cast<uint16_t>(type), id, 0);
        if (c != nullptr) {
            m_fixture.Bind(c, m_script ? &*m_script : nullptr);
        }
        return c;
    }
    // A character of the kind's type with a new player object.
    Game::Player::PlayerObject* MakePlayer(int32_t kind, uint16_t id)
    {
        Character::CharacterObject* c = Make(Game::Player::GetPlayableCharacterType(kind), id);
        return c != nullptr ? Game::Player::CreatePlayerObject(kind, c) : nullptr;
    }
    // One frame as the default update step runs it.
    static void Frame(Character::CharacterObject* c, float dt)
    {
        c->animation.BeginFrame(dt);
        Animation::MotionStep out;
        float rest = dt;
        for (int i = 0; i < 4; ++i) {
            c->animation.UpdateForCharacter(rest, c, &c->motion, &out);
            rest -= out.stepTime;
            if (!(rest > 1e-6f))
                break;
        }
    }
    // The clip of a motion name in the package, null when absent.
    const Animation::Motion* Clip(const char* name) const
    {
        Character::CharacterMotionObject probe(nullptr);
        probe.SetPackage(m_fixture.Clips());
        const int32_t index = probe.FindMotionIndex(name, std::char_traits<char>::length(name));
        return index >= 0 ? m_fixture.Clips()->GetAnimation(static_cast<uint64_t>(index)) : nullptr;
    }

private:
    EngineContextScope m_engine;
    ArenaScope m_arenas;
    MotionFixturePack m_fixture;
    std::optional<Animation::ScriptResource> m_script;
    bool m_started = false;
};

}  // namespace testsupport
