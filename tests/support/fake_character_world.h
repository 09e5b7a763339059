// testsupport::FakeCharacterWorld: the fixture for the ghost groups' tree
// tests. It extends BehaviorRigTest (recording arenas, stage world, scripted
// pads, the rig's skeleton characters) with what a tree test does: spawn a
// character of a type with its real behaviour, run only its decision with
// chosen keys, step the whole behaviour pass, and script one decision.
//
// Spawned characters carry the joint offsets of a standing body (joint 2 at
// the waist, joint 12 at the head) unless a test sets others.
//
// Header-only, for the game's test program.
#pragma once
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <map>
#include <string>

#include "act/behavior_factories.h"
#include "act/behavior_node.h"
#include "act/blackboard.h"
#include "act/group_bc_keys.h"
#include "character/act/act_command_queue.h"
#include "character/act/act_macro_data_behavior.h"
#include "character/act/act_name_tables.h"
#include "qmx/math/random.h"
#include "support/behavior_rig.h"
#include "support/random_script.h"

namespace testsupport {

class FakeCharacterWorld : public BehaviorRigTest {
protected:
    // The step of one frame.
    static constexpr float kFrameTime = 1.0f / 60.0f;
    // A standing body's joint heights.
    static constexpr float kWaistHeight = 100.0f;
    static constexpr float kHeadHeight = 150.0f;
    // Ids of spawned characters start above the player's and companion's.
    static constexpr uint16_t kFirstSpawnId = 16;
    static constexpr float kDegreesToRadians = 0.017453292f;

    // What one decision did.
    struct Decision {
        int32_t moveState = -1;
        float moveTime = 0.0f;
        float distance = 0.0f;
        float angle = 0.0f;
        float height = 0.0f;
        int32_t mode = -1;   // a mode id
        int32_t macro = -1;  // an act-macro id
        int32_t actionCounter = 0;
        int32_t modeCounter = 0;
        bool entered = false;
        int32_t draws = 0;
    };
    // A decision to commit as a leaf would.
    struct Request {
        int32_t moveState = -1;
        float moveTime = 0.0f;
        float distance = 0.0f;
        float angle = 0.0f;
        float height = 0.0f;
    };

    void SetUp() override
    {
        BehaviorRigTest::SetUp();
        env.backend.ConnectGamepad(0);
        GameInputRigOver::Frame();  // the pads (the rig's own Frame builds matrices)
        m_previousDispatcher = Character::GetCreateBehaviorDispatcher();
        CharacterAct::RegisterCreateBehaviorDispatcher();
    }
    void TearDown() override
    {
        Character::SetCreateBehaviorDispatcher(m_previousDispatcher);
        BehaviorRigTest::TearDown();
    }

    // A character of the type at `position` turned `yawDegrees` from +z
    // towards +x, with its behaviour made through the dispatcher as
    // character creation makes it (null with a failure when refused).
    Character::CharacterObject* Spawn(int32_t type, const Math::Vector4& position, float yawDegrees = 0.0f)
    {
        Character::CharacterObject* c = MakeActor(type, m_nextId++);
        if (c == nullptr)
            return nullptr;
        SetJointOffset(c, kPositionJoint, Math::Vector4{0.0f, kWaistHeight, 0.0f, 0.0f});
        SetJointOffset(c, kHeadJoint, Math::Vector4{0.0f, kHeadHeight, 0.0f, 0.0f});
        const float yaw = yawDegrees * kDegreesToRadians;
        Place(c, position, Math::Vector4{std::sin(yaw), 0.0f, std::cos(yaw), 0.0f});
        Character::CharacterObject::CreateBehavior(c);
        return c;
    }

    static Character::ActMacroDataBehavior* HostOf(Character::CharacterObject* c)
    {
        return c != nullptr ? dynamic_cast<Character::ActMacroDataBehavior*>(c->behavior) : nullptr;
    }

    static int32_t ModeId(const char* name) { return Character::ActModeNameTable::FindId(View(name)); }
    static int32_t MacroId(const char* name) { return Character::ActMacroNameTable::FindId(View(name)); }

    // Turns the character's pad control (the manual-control tree) on or off.
    void SetPadControl(Character::CharacterObject* c, bool on)
    {
        if (Character::ActMacroDataBehavior* host = HostOf(c)) {
            if (on)
                host->owner.state |= Character::kOwnerStateManualControl;
            else
                host->owner.state &= ~Character::kOwnerStateManualControl;
        }
    }

    // Writes the keys (`write` gets the blackboard), then runs only the
    // character's Decide for one frame and reads back what it chose.
    Decision Decide(Character::CharacterObject* c, const std::function<void(Act::Blackboard&)>& write = {},
                    float dt = kFrameTime)
    {
        Decision d;
        Character::ActMacroDataBehavior* host = HostOf(c);
        EXPECT_NE(host, nullptr) << "the character has no behaviour host";
        if (host == nullptr)
            return d;
        Act::Blackboard& bb = c->blackboard;
        if (write)
            write(bb);
        const uint32_t before = qmx::math::GetRandomSeed();
        RunDecide(host, c, dt);
        d.draws = DrawsSince(before);
        d.moveState = bb.FindInt(CharacterAct::KeysBC::MoveState);
        d.moveTime = bb.FindFloat(CharacterAct::KeysBC::MoveTime);
        d.distance = bb.FindFloat(CharacterAct::KeysBC::MoveDistance);
        d.angle = bb.FindFloat(CharacterAct::KeysBC::MoveAngle);
        d.height = bb.FindFloat(CharacterAct::KeysBC::MoveHeight);
        d.mode = bb.FindInt(CharacterAct::KeysBC::Mode);
        d.macro = bb.FindInt(CharacterAct::KeysBC::ActMacro);
        d.actionCounter = bb.FindInt(CharacterAct::KeysBC::ActionCounter);
        d.modeCounter = bb.FindInt(CharacterAct::KeysBC::ModeCounter);
        d.entered = bb.FindBool(CharacterAct::KeysBC::MoveStateEntered);
        return d;
    }

    // The character's next decision commits `request` in place of its tree.
    void RequestState(Character::CharacterObject* c, const Request& request) { m_requests[c] = request; }

    // One frame: the behaviour pass of every character, then the act
    // commands it queued.
    void Step(float dt = kFrameTime)
    {
        std::map<Character::ActMacroDataBehavior*, Act::BehaviorNode*> swapped;
        std::map<Character::ActMacroDataBehavior*, ScriptedDecision> scripted;
        for (const auto& [c, request] : m_requests) {
            if (Character::ActMacroDataBehavior* host = HostOf(c)) {
                swapped[host] = host->comRoot;
                host->comRoot = &scripted.try_emplace(host, request).first->second;
            }
        }
        m_requests.clear();
        PassBehaviors(dt);
        for (const auto& [host, root] : swapped)
            host->comRoot = root;
        Character::ActCommandQueue::ExecuteAll();
    }

    // The present keys of the character by their tree names.
    std::string Dump(Character::CharacterObject* c) const
    {
        std::string out;
        char line[96];
        const Act::Blackboard& bb = c->blackboard;
#define QM_DUMP_KEY(name, find, format, cast)                                                           \
    std::snprintf(line, sizeof line, "%s = " format "\n", #name, cast(bb.find(CharacterAct::KeysBC::name))); \
    out += line;
        QM_DUMP_KEY(MoveState, FindInt, "%d", static_cast<int>)
        QM_DUMP_KEY(LastMoveState, FindInt, "%d", static_cast<int>)
        QM_DUMP_KEY(PreviousMoveState, FindInt, "%d", static_cast<int>)
        QM_DUMP_KEY(MoveTime, FindFloat, "%g", static_cast<double>)
        QM_DUMP_KEY(MoveStateEntered, FindBool, "%d", static_cast<int>)
        QM_DUMP_KEY(MoveStateFinished, FindBool, "%d", static_cast<int>)
        QM_DUMP_KEY(Mode, FindInt, "%d", static_cast<int>)
        QM_DUMP_KEY(ActMacro, FindInt, "%d", static_cast<int>)
        QM_DUMP_KEY(MoveDistance, FindFloat, "%g", static_cast<double>)
        QM_DUMP_KEY(MoveAngle, FindFloat, "%g", static_cast<double>)
        QM_DUMP_KEY(MoveHeight, FindFloat, "%g", static_cast<double>)
        QM_DUMP_KEY(ActionCounter, FindInt, "%d", static_cast<int>)
        QM_DUMP_KEY(ModeCounter, FindInt, "%d", static_cast<int>)
        QM_DUMP_KEY(DistanceToTarget, FindFloat, "%g", static_cast<double>)
        QM_DUMP_KEY(HitPoints, FindInt, "%d", static_cast<int>)
#undef QM_DUMP_KEY
        return out;
    }

private:
    // A decision root that writes one request as a leaf would.
    class ScriptedDecision final : public Act::behavior_macro_detail::action_node {
    public:
        explicit ScriptedDecision(const Request& request) : m_request(request) {}
        int32_t Run(Act::Blackboard& bb) override
        {
            bb.GetInt(CharacterAct::KeysBC::MoveState) = m_request.moveState;
            bb.GetFloat(CharacterAct::KeysBC::MoveTime) = m_request.moveTime;
            bb.GetFloat(CharacterAct::KeysBC::MoveDistance) = m_request.distance;
            bb.GetFloat(CharacterAct::KeysBC::MoveAngle) = m_request.angle;
            bb.GetFloat(CharacterAct::KeysBC::MoveHeight) = m_request.height;
            return Act::kBehaviorSuccess;
        }

    private:
        Request m_request;
    };

    void RunDecide(Character::ActMacroDataBehavior* host, Character::CharacterObject* c, float dt)
    {
        auto pending = m_requests.find(c);
        if (pending == m_requests.end()) {
            host->Decide(&c->blackboard, c, dt);
            return;
        }
        ScriptedDecision scripted(pending->second);
        m_requests.erase(pending);
        Act::BehaviorNode* root = host->comRoot;
        host->comRoot = &scripted;
        host->Decide(&c->blackboard, c, dt);
        host->comRoot = root;
    }

    static Character::ActNameView View(const char* name) { return {name, std::char_traits<char>::length(name)}; }

    std::map<Character::CharacterObject*, Request> m_requests;
    Character::CreateBehaviorFunction m_previousDispatcher = nullptr;
    uint16_t m_nextId = kFirstSpawnId;
};

}  // namespace testsupport
