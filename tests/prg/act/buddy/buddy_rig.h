// The companion's behaviour on the behaviour rig: a player (with its player
// object) and a companion of type 2 with her work, a motion table of
// kMotionCount motions in which every motion key used by the movement root
// resolves to the motion of the same number (all columns), her behaviour
// built through the create-behaviour dispatcher and linked to the player as
// its target, and the act command queue's state slots. Steps run Decide and
// Move as the behaviour pass does, without the sensor pass: tests set the
// sensed keys themselves.
//
// Header-only, for the game's test program.
#pragma once
#include <gtest/gtest.h>

#include <array>
#include <memory>
#include <utility>
#include <vector>

#include "act/behavior_factories.h"
#include "character/act/blackboard.h"
#include "act/buddy/buddy_names.h"
#include "character/act/act_command_queue.h"
#include "character/act/act_macro_data_behavior.h"
#include "character/act/act_name_list.h"
#include "character/motion/animation/motion_keys.h"
#include "support/act/behavior_rig.h"
#include "support/character/motion_table_pack.h"

namespace buddytest {

namespace Keys = Act::Keys;
namespace Buddy = CharacterAct::BUDDY_ComBehavior;
namespace BuddyMove = CharacterAct::BUDDY_MoveBehavior;

class BuddyRigTest : public testsupport::BehaviorRigTest {
protected:
    static constexpr int32_t kBuddyType = 2;
    static constexpr uint16_t kBuddyId = 2;
    static constexpr int32_t kMotionCount = 310;
    // A motion of record kind 8 (lying face up).
    static constexpr int32_t kLyingMotion = 30;
    // Not injured: the posture follows the mode.
    static constexpr int32_t kFullHitPoints = 1000;

    void SetUp() override
    {
        BehaviorRigTest::SetUp();
        Character::ActCommandQueue::AddUser();
        MakePlayer(0);
        Place(playerCharacter, Math::Vector4{0.0f, 0.0f, 500.0f, 1.0f});
        companion = MakeActor(kBuddyType, kBuddyId);
        ASSERT_NE(companion, nullptr);
        SetLife(companion, kFullHitPoints, kFullHitPoints);
        buddyWork = Game::Buddy::SetBuddyCharacter(companion);
        ASSERT_NE(buddyWork, nullptr);
        ASSERT_TRUE(motions.Ready());
        motions.BindTo(companion);
        InstallKeys();
        ASSERT_TRUE(CharacterAct::CreateBehaviorForType(kBuddyType, companion));
        host = static_cast<Character::ActMacroDataBehavior*>(companion->behavior);
        ASSERT_NE(host, nullptr);
        host->owner.target.character = playerCharacter;
        Character::CharacterHandle::Link(&host->owner.target);
    }
    void TearDown() override
    {
        Character::InstallMotionKeyTable(kBuddyType, nullptr, nullptr);
        Character::ActCommandQueue::RemoveUser();
        BehaviorRigTest::TearDown();
    }

    Act::Blackboard& Board() { return companion->blackboard; }
    Character::MoveState& Moves() { return companion->moveState; }

    // One Decide and one Move; afterwards CurrentAct holds the decision act,
    // NextAct the movement act.
    void Step(float dt = 1.0f / 60.0f)
    {
        host->Decide(&Board(), companion, dt);
        host->Move(&Board(), companion);
    }
    // One Decide alone: NextAct then holds the decision act.
    void Decide(float dt = 1.0f / 60.0f) { host->Decide(&Board(), companion, dt); }

    // Mode and macro between runs are global ids; these take list positions.
    void SetMode(int32_t position)
    {
        Board().GetInt(Keys::ModeIndex) = Character::ActNameList::ToGlobal(host->decideModes, position);
    }
    int32_t Mode() { return Character::ActNameList::ToLocal(host->decideModes, Board().FindInt(Keys::ModeIndex)); }
    void PostMacro(int32_t position)
    {
        Board().GetInt(Keys::MacroIndex) = Character::ActNameList::ToGlobal(host->macros, position);
    }
    int32_t PostedMacro() { return Character::ActNameList::ToLocal(host->macros, Board().FindInt(Keys::MacroIndex)); }
    // A published slot as a decision mode list position (-1 empty).
    int32_t Slot(int32_t slot)
    {
        return Character::ActNameList::ToLocal(host->decideModes, Character::ActCommandQueue::GetModeSlot(slot));
    }
    void SetSlot(int32_t slot, int32_t position)
    {
        Character::ActCommandQueue::SetModeSlot(slot, Character::ActNameList::ToGlobal(host->decideModes, position));
    }

    // The companion stands where the player can be reached: the sensed
    // keys of a calm scene, the player `distance` away.
    void Calm(float distance)
    {
        Board().GetFloat(Keys::TargetDistance) = distance;
        Board().GetFloat(Keys::TargetAngle) = 0.0f;
        Board().GetUInt(Keys::EnemyCount) = 0;
        Board().GetBool(Keys::Damaged) = false;
        Board().GetBool(Keys::PlayerOccluded) = false;
    }
    // The act timer runs out at the next decide.
    void ExpireTimer() { Board().GetFloat(Keys::ActTimer) = 0.0f; }

    // The motion requested since the last start, -1 when none is.
    int32_t Requested() const
    {
        return companion->animation.IsStartRequested() ? companion->animation.GetPendingMotionId() : -1;
    }
    void StartRequested() { testsupport::MotionTablePack::Start(companion); }
    void Play(int32_t motion) { testsupport::MotionTablePack::Play(companion, motion); }
    void EndMotion() { testsupport::MotionTablePack::End(companion); }

    // One run of the movement root on a movement act.
    void RunMove(int32_t act, bool first)
    {
        Board().GetInt(Keys::NextAct) = act;
        Board().GetBool(Keys::ActEnded) = first;
        Board().GetBool(Keys::EndActRequest) = false;
        host->owner.acting = companion;
        host->owner.activeModes = &host->moveModes;
        host->moveRoot->Run(Board());
        host->owner.activeModes = nullptr;
    }
    // One run of a decision node, as the decide step runs it (list
    // positions in ModeIndex and MacroIndex).
    template <class Node>
    int32_t RunNode()
    {
        Node node;
        host->owner.owner = companion;
        host->owner.activeModes = &host->decideModes;
        const int32_t result = node.Check(Board()) ? node.Run(Board()) : -1;
        host->owner.activeModes = nullptr;
        return result;
    }
    bool EndRequested() { return Board().FindBool(Keys::EndActRequest); }

    testsupport::MotionTablePack motions{kMotionCount, {{kLyingMotion, 8}}};
    Character::CharacterObject* companion = nullptr;
    Character::ActMacroDataBehavior* host = nullptr;

private:
    void InstallKeys()
    {
        static constexpr int32_t kKeys[] = {241, 242, 243, 244, 245, 246, 247, 248, 249, 250, 260, 261, 262, 266,
                                            267, 268, 269, 270, 271, 278, 279, 280, 302, 303, 304, 305, 307};
        for (const int32_t key : kKeys) {
            m_rows.push_back({key, key, key, key, key, key});
        }
        for (size_t i = 0; i < m_rows.size(); ++i)
            m_records.push_back(Character::MotionKeyRecord{static_cast<uint32_t>(kKeys[i]),
                                                           {m_rows[i].data(), nullptr, nullptr}});
        Character::InstallMotionKeyTable(kBuddyType, m_records.data(), m_records.data() + m_records.size());
    }

    std::vector<std::array<int32_t, Character::MotionKeyRecord::kColumnCount>> m_rows;
    std::vector<Character::MotionKeyRecord> m_records;
};

}  // namespace buddytest
