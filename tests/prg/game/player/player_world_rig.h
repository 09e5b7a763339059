// The player in a world for the wetness and attention steps: the game input
// over the scripted pad (pad 0 connected), a player (PlayerRig) with a
// recording model whose part-name table names the costume and its parts
// (one attached recording model per part), the weather state, logging
// character effects, the stored post-effect requests, and the cameras of the Walk, Lookat and Run modes.
// Tests hold game actions with Hold and run whole player updates with Step.
//
// Header-only, for the game's test program.
#pragma once
#include <gtest/gtest.h>

#include <algorithm>
#include <initializer_list>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "character/act/act_behavior.h"
#include "character/motion/animation/motion_keys.h"
#include "game/environment/weather_state.h"
#include "game/player/player_object.h"
#include "prg/game/player/player_rig.h"
#include "support/game/companion_rig.h"
#include "support/effect/effect_manager_rig.h"
#include "support/input/game_input_rig.h"
#include "support/character/one_motion_pack.h"
#include "support/input/pad_action_probe.h"
#include "support/postfx/post_effect_store.h"
#include "support/game/recording_camera.h"
#include "system/input/input_actions.h"

namespace testsupport {

// Does nothing, so that the player takes act requests.
struct IdlePlayerBehavior final : Character::ActBehaviorBase {};

class PlayerWorldTest : public GameInputRig {
protected:
    // The game actions the attention steps read.
    static constexpr int32_t kActionSense = 37;
    static constexpr int32_t kActionCancelCameraLook = 38;
    static constexpr int32_t kActionResetSubState = 39;
    static constexpr int32_t kActionSensingHold = 45;
    // The drenched state's effects and the act that ends its pose.
    static constexpr uint32_t kDrenchedEffectA = 14;
    static constexpr uint32_t kDrenchedEffectB = 13;
    static constexpr int32_t kDrenchedEndAct = 311;

    void SetUp() override
    {
        GameInputRig::SetUp();
        Game::Environment::CreateWeatherState();
        env.backend.ConnectGamepad(0);
        Frame();
        // Learnt before any is held: learning lets go of every button.
        for (const int32_t action : {kActionSense, kActionCancelCameraLook, kActionResetSubState, kActionSensingHold})
            ButtonOf(action);
        postEffects.Clear();
    }
    void TearDown() override
    {
        if (character != nullptr) {
            character->model = nullptr;
            character->modelOps = nullptr;
            character->attachedModels.clear();
            character->modelData = nullptr;
        }
        Character::InstallMotionKeyTable(1, nullptr, nullptr);
        Character::InstallMotionKeyTable(5, nullptr, nullptr);
        Game::Environment::DestroyWeatherState();
        GameInputRig::TearDown();
    }

    // A new player of `kind` at the origin with the recording main model
    // (the earlier one stays a plain character).
    Game::Player::PlayerObject* Make(int32_t kind)
    {
        if (character != nullptr) {
            character->model = nullptr;
            character->modelOps = nullptr;
            character->attachedModels.clear();
            character->modelData = nullptr;
        }
        player = players.Make(kind, m_nextId++);
        character = players.character;
        if (character != nullptr) {
            character->model = main.Model();
            character->modelOps = &CompanionModelOperations();
            qmgl::IMemoryAllocator* arena = System::get_character_allocator();
            character->InstallBehavior(::new (arena->Allocate(sizeof(IdlePlayerBehavior), &qmgl::kDefaultTag))
                                           IdlePlayerBehavior,
                                       arena);
        }
        return player;
    }
    // Model data naming the costume (prefix + suffix) and these parts
    // (visible), with one attached recording model per part.
    void SetParts(const std::string& costumePrefix, const std::string& costumeSuffix,
                  const std::vector<std::string>& parts)
    {
        modelData.Build(costumePrefix, costumeSuffix, parts);
        character->modelData = &modelData.data;
        character->partVisible.assign(parts.size(), 1);
        attached.clear();
        attached.resize(parts.size());
        character->attachedModels.clear();
        for (CompanionModel& m : attached)
            character->attachedModels.push_back(Character::AttachedModel{nullptr, m.Model(), &CompanionModelOperations()});
    }
    // 1 shown, 0 hidden, 0xFF no such part.
    uint8_t Visible(const char* part) const
    {
        const int64_t index = character->FindPartIndex(part, std::char_traits<char>::length(part));
        return index >= 0 ? character->partVisible[static_cast<size_t>(index)] : 0xFF;
    }
    // The act last requested of the player character (-1: none).
    int32_t RequestedAct() const
    {
        int32_t act = -1;
        Character::CharacterObject::GetActRequest(character, &act, nullptr);
        return act;
    }
    static Game::Environment::WeatherState& Weather() { return *Game::Environment::GetWeatherState(); }

    // Whole player updates of `dt` seconds.
    void Step(int32_t count = 1, float dt = 1.0f / 60.0f)
    {
        Character::CharacterUpdateContext context = PlayerStep();
        context.dt = dt;
        context.realDt = dt;
        for (int32_t i = 0; i < count; ++i)
            character->Update(character, context);
    }

    // Holds exactly the pad buttons of `actions` (none: releases all).
    void Hold(std::initializer_list<int32_t> actions) { HoldActions(actions); }

    // Walks, runs or other motions of a kind: a one-motion pack of that
    // kind on the player's main animation.
    void PlayMotionOfKind(uint16_t kind)
    {
        motionPack = std::make_unique<OneMotionPack>(kind);
        ASSERT_TRUE(motionPack->Ready());
        character->animation.Bind(motionPack->Pack(), nullptr);
    }
    void StopMotion() { character->animation.Bind(nullptr, nullptr); }

    // Makes motion 0 (the one-motion pack's) a variant of `key` for the
    // player's type table.
    void GiveMotionVariant(uint32_t key)
    {
        variantRecord = Character::MotionKeyRecord{key, {kMotionZeroRow, nullptr, nullptr}};
        Character::InstallMotionKeyTable(character->GetType(), &variantRecord, &variantRecord + 1);
    }

    PlayerRig players;
    Game::Player::PlayerObject* player = nullptr;
    Character::CharacterObject* character = nullptr;
    CompanionModel main;
    std::vector<CompanionModel> attached;
    CompanionModelData modelData;
    PostEffectScope postEffects;
    // Character effects get logging objects, so that their entries live.
    EffectManagerRig effectObjects;
    std::unique_ptr<OneMotionPack> motionPack;

private:
    static constexpr int32_t kMotionZeroRow[Character::MotionKeyRecord::kColumnCount] = {0, -1, -1, -1, -1, -1};

    host::pad::GamepadState ButtonOf(int32_t action) { return ActionPadState(action); }

    Character::MotionKeyRecord variantRecord;
    uint16_t m_nextId = 1;
};

}  // namespace testsupport
