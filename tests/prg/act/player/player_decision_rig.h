// The player's decision leaves run on their own: a player character (with
// the player world of PlayerWorldTest: game input, recording models, post
// effects) whose blackboard names it as the tree's owner, motion keys that
// resolve to key + 1000, and the act tuning put back after each test.
// Tests set the act work and the keys, run one node and read the keys; a
// hit lands as a ghost's does (LandHit).
//
// Header-only, for the game's test program.
#pragma once
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <initializer_list>
#include <vector>

#include "character/act/blackboard.h"
#include "act/player/player_act_params.h"
#include "character/act/act_behavior.h"
#include "character/motion/animation/motion_keys.h"
#include "act/sensor_pass.h"
#include "game/battle/attack_hits.h"
#include "game/player/player_object.h"
#include "prg/game/player/player_world_rig.h"

namespace decisiontest {

namespace Keys = Act::Keys;

// What a resolved motion key gives here: the key plus this.
constexpr int32_t kResolvedKeyOffset = 1000;

class PlayerDecisionTest : public testsupport::PlayerWorldTest {
protected:
    void SetUp() override
    {
        PlayerWorldTest::SetUp();
        m_params = CharacterAct::PLAYER_ComBehavior::GetPlayerActParams();
        MakePlayer(0);
    }
    void TearDown() override
    {
        CharacterAct::PLAYER_ComBehavior::GetPlayerActParams() = m_params;
        PlayerWorldTest::TearDown();
    }

    // A player of `kind` (0: type 1, 3: type 5) owning the tree's blackboard.
    void MakePlayer(int32_t kind)
    {
        ASSERT_NE(Make(kind), nullptr);
        m_owner.owner = character;
        Board().GetPointer(Keys::OwnerRecord) = &m_owner;
    }

    // Motion keys of the player's type resolve to key + kResolvedKeyOffset.
    void ResolveKeys(std::initializer_list<int32_t> keys)
    {
        m_rows.clear();
        m_records.clear();
        m_rows.reserve(keys.size());
        std::vector<int32_t> sorted(keys);
        std::sort(sorted.begin(), sorted.end());
        for (const int32_t key : sorted) {
            const int32_t motion = key + kResolvedKeyOffset;
            m_rows.push_back({motion, motion, motion, motion, motion, motion});
        }
        for (size_t i = 0; i < sorted.size(); ++i)
            m_records.push_back(Character::MotionKeyRecord{static_cast<uint32_t>(sorted[i]),
                                                           {m_rows[i].data(), nullptr, nullptr}});
        Character::InstallMotionKeyTable(character->GetType(), m_records.data(), m_records.data() + m_records.size());
    }

    // The motion numbered `motion` counts as an (unflagged) variant of
    // `key`, one of the keys resolved last; -1 takes that back.
    void SetVariantOf(int32_t key, int32_t motion)
    {
        for (size_t i = 0; i < m_records.size(); ++i) {
            if (m_records[i].key == static_cast<uint32_t>(key))
                m_rows[i][kVariantColumn] = motion >= 0 ? motion : key + kResolvedKeyOffset;
        }
    }

    // A ghost's hit of `flags` landed by the hit code, from an attacker
    // ahead of the player (towards +z, where the tests have her look) or
    // behind her, and the sensor pass that tells her tree a hit landed.
    void LandHit(uint32_t flags, bool front, int32_t damage = kHitDamage, float wetness = 0.0f)
    {
        const Math::Vector4 at = character->GetWorldMatrix().r[3];
        const float ahead = front ? kAttackerDistance : -kAttackerDistance;
        Game::Battle::ApplyAttackOnPlayer(player, Math::Vector4{at.x, at.y, at.z + ahead, 1.0f}, flags, damage,
                                          wetness);
        Act::UpdateSensorKeys(Board(), character);
    }

    Act::Blackboard& Board() { return character->blackboard; }
    Game::Player::PlayerActWork& Work() { return player->actWork; }
    CharacterAct::PLAYER_ComBehavior::PlayerActParams& Params()
    {
        return CharacterAct::PLAYER_ComBehavior::GetPlayerActParams();
    }
    int32_t& NextAct() { return Board().GetInt(Keys::NextAct); }
    bool& Ended() { return Board().GetBool(Keys::ActEnded); }
    float& Timer() { return Board().GetFloat(Keys::ActTimer); }

    template <class Node>
    int32_t Run()
    {
        Node node;
        return node.Run(Board());
    }

    // A hit's damage that leaves the rig's player alive through many hits.
    static constexpr int32_t kHitDamage = 1;

private:
    static constexpr float kAttackerDistance = 300.0f;
    // The column no test selects, where SetVariantOf writes.
    static constexpr size_t kVariantColumn = Character::MotionKeyRecord::kColumnCount - 1;

    CharacterAct::PLAYER_ComBehavior::PlayerActParams m_params;
    Character::ActOwnerRecord m_owner;
    std::vector<std::array<int32_t, Character::MotionKeyRecord::kColumnCount>> m_rows;
    std::vector<Character::MotionKeyRecord> m_records;
};

}  // namespace decisiontest
