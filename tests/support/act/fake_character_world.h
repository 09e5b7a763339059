// testsupport::FakeCharacterWorld: the fixture for the ghost groups' tree
// tests. It extends BehaviorRigTest (recording arenas, stage world, scripted
// pads, the rig's skeleton characters) with what a tree test does: spawn a
// character of a type with its real behaviour and a motion pack, run only
// its decision with chosen keys, step the whole behaviour pass and the
// character updates, script one decision, and watch the act services the
// trees call. Only content and outside effects are faked:
// - the motion pack: motions 0-139, each 2 s long, kind 0, no follow-up
//   (it ends), no parameter curve, unless SetMotion says otherwise;
// - the stage: a floor at y = 0 (kind 0x1; bounded by `floorHalfExtent`
//   when a test sets it before SetUp, so that probes outside it miss) and
//   sight-blocking walls on request;
// - the act services: every call of the watched services is logged per
//   character in call order; fragment counts and player-sight ground
//   points can be answered per character.
//
// Spawned characters carry the joint offsets of a standing body (joint 2 at
// the waist, joint 12 at the head) unless a test sets others; their joints
// follow the world matrix wherever the trees or the updates move it (Step
// and Decide bring them up to date).
//
// For the game's test program (the .cpp builds with it).
#pragma once
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "act/behavior_factories.h"
#include "character/act/behavior_node.h"
#include "character/act/blackboard.h"
#include "act/group_bc_keys.h"
#include "character/act/act_command_queue.h"
#include "character/act/act_macro_data_behavior.h"
#include "character/act/act_name_tables.h"
#include "character/act/act_service_hooks.h"
#include "character/collision/move_state.h"
#include "qmgl/core/math/math_types.h"
#include "support/act/behavior_rig.h"
#include "support/random_script.h"
#include "system/memory/arenas.h"

namespace Character {
class CharacterObject;
}
namespace Game::RouteSearch {
class RouteNode;
}

namespace testsupport {

class MotionFixturePack;

// One call of a watched act service, as its hook saw it.
struct ServiceCall {
    enum Service : int32_t {
        kSetMoveParam,                  // a mode, value
        kPlaySeAtJoint,                 // a sound id, b joint, result played
        kSetTargetRow,                  // a row, result switched
        kPlaceFacing,                   // direction, point position, value minimum length, result placed
        kSetPosition,                   // point
        kLaunchProjectileAtPlayer,      // a type, b target joint, c argument, point placement (owner's log)
        kFindGroundPointInPlayerSight,  // value angle, distance, a around-player flag, result answered, point answer
        kCountOwnFragments,             // a kind, result the count answered (owner's log)
        kIsTargetPartLocked,            // a part id, b answered, result locked
        kSetPartVisible,                // text part name, a visible, result index (-1: the model lacks it)
    };
    Service service = kSetMoveParam;
    int32_t a = 0;
    int32_t b = 0;
    int32_t c = 0;
    float value = 0.0f;
    float distance = 0.0f;
    Math::Vector4 point{};
    Math::Vector4 direction{};
    int32_t result = 0;
    std::string text;
};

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
    // The fixture pack's motions: ids 0 .. kMotionCount - 1, each this long.
    static constexpr int32_t kMotionCount = 140;
    static constexpr float kMotionLength = 2.0f;
    // The player's kind (its character type is 1).
    static constexpr int32_t kPlayerKind = 0;
    // The floor's half extent when unbounded.
    static constexpr float kUnboundedFloor = 100000.0f;

    // What one decision did.
    struct Decision {
        // The node the decision chose: the first to complete with a
        // non-zero result (a leaf before its parents), by class name.
        const Act::BehaviorNode* chosen = nullptr;
        std::string node;
        int32_t moveState = -1;
        std::string moveStateName;  // its name in the kind's decide act list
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
    // What one Step left of a character.
    struct StepRecord {
        int32_t act = -1;        // LastMoveState: the act the movement tree ran
        int32_t moveState = -1;  // MoveState after the step
        // The motion requested in the behaviour pass (pending before the
        // character update), -1 for none.
        int32_t requestedMotion = -1;
        int32_t motion = -1;  // playing after the update
        float motionTime = 0.0f;
        bool motionEnded = false;
        float playbackSpeed = 0.0f;
        // The factor the motion object applies to the motion's translation
        // (its root axis scale, x lane).
        float movementScale = 0.0f;
        Character::MoveState move{};
        uint32_t flags = 0;
        float opacity = 0.0f;
        int32_t postEffectMode = 0;  // the move parameter pair
        float postEffectValue = 0.0f;
        Math::Vector4 position{};
        std::vector<ServiceCall> calls;  // the services called during the step
    };

    FakeCharacterWorld();
    ~FakeCharacterWorld() override;
    void SetUp() override;
    void TearDown() override;

    // A character of the type at `position` turned `yawDegrees` from +z
    // towards +x, bound to the fixture pack, with its behaviour made
    // through the dispatcher as character creation makes it (null with a
    // failure when refused).
    Character::CharacterObject* Spawn(int32_t type, const Math::Vector4& position, float yawDegrees = 0.0f);
    // The same without its behaviour (CharacterObject::CreateBehavior
    // makes it; InstallBehavior(nullptr, nullptr) takes it away again).
    Character::CharacterObject* SpawnWithoutBehavior(int32_t type, const Math::Vector4& position,
                                                     float yawDegrees = 0.0f);
    // The same with a host that has no trees (nothing decides or moves
    // unless the test gives it roots of its own).
    Character::CharacterObject* SpawnRootless(int32_t type, const Math::Vector4& position, float yawDegrees = 0.0f);
    // Overrides one motion of the pack (length in seconds; next -1 ends,
    // loop makes it its own follow-up; curve the parameter-curve id its
    // animation reports while it plays, -1 none). Characters spawned
    // before are bound again, which restarts them at motion 0.
    void SetMotion(int32_t id, float length, int32_t kind = 0, int32_t next = -1, bool loop = false,
                   int32_t curve = -1);
    // Moves the playing motion's clock to `t` seconds.
    void SetMotionTime(Character::CharacterObject* c, float t);
    // The animation's reports of the last update, until the next character
    // update: chainedMotion, the motion handed over to its follow-up;
    // looped, a looping motion wrapped.
    void SetAnimationFlags(Character::CharacterObject* c, bool chainedMotion, bool looped);
    // The skeletons' joints brought to where the characters stand now (for
    // rigs that move characters between steps).
    void FollowJoints() { FollowWorldMatrices(); }

    // The type-1 player (the rig's player object and skeleton) at the
    // position, and the companion beside it when asked.
    Character::CharacterObject* AddPlayer(const Math::Vector4& position, float yawDegrees = 0.0f,
                                          bool withCompanion = false);
    Character::CharacterObject* AddCompanion(const Math::Vector4& position, float yawDegrees = 0.0f);
    // The player goes (its character released); the world has none after (the companion stays).
    void RemovePlayer();
    // The player's reports the trees read through the sensor pass.
    void SetPlayerBusy(bool busy);
    void SetPlayerAreaFlag(bool on);
    // Puts the character in room `id` (-1: in none): a node of the story's
    // route graph whose area, a box 200 wide and 400 high, stands around
    // where the character stands now; its updates find it there (where
    // rooms overlap, the first one set).
    void SetZone(Character::CharacterObject* c, int32_t id);

    // A sight-blocking wall (kind 0x4, 300 high) across x at z.
    void AddSightWall(float x, float z, float halfX);

    static Character::ActMacroDataBehavior* HostOf(Character::CharacterObject* c);
    static int32_t ModeId(const char* name);
    static int32_t MacroId(const char* name);

    // Turns the character's pad control (the manual-control tree) on or off.
    void SetPadControl(Character::CharacterObject* c, bool on);

    // Writes the keys (`write` gets the blackboard), then runs only the
    // character's Decide for one frame and reads back what it chose.
    Decision Decide(Character::CharacterObject* c, const std::function<void(Act::Blackboard&)>& write = {},
                    float dt = kFrameTime);

    // The character's next decision commits `request` in place of its tree.
    void RequestState(Character::CharacterObject* c, const Request& request);

    // One frame: the behaviour pass of every character, the character
    // updates, then the act commands queued; records each spawned
    // character's StepRecord.
    void Step(float dt = kFrameTime);
    // Steps `count` frames.
    void Steps(int32_t count, float dt = kFrameTime);
    // The character's records, one per Step since it was spawned.
    const std::vector<StepRecord>& History(Character::CharacterObject* c);
    // The spawns each Step's behaviour pass queued, seen before the queue
    // ran (the fixture world has no put scene to carry them out): how many,
    // and the first of them. One entry per Step.
    struct QueuedSpawns {
        int32_t count = 0;
        Character::ActCommandQueue::put_new_character_command first{};
    };
    const std::vector<QueuedSpawns>& SpawnsByStep() const { return m_spawnsByStep; }

    // Every watched service call of the character since spawn, in order.
    const std::vector<ServiceCall>& Calls(Character::CharacterObject* c);
    // The calls of one service.
    std::vector<ServiceCall> CallsOf(Character::CharacterObject* c, ServiceCall::Service service);
    // Answers CountOwnFragments of the owner for the kind (unanswered kinds
    // run the real service).
    void AnswerOwnFragments(Character::CharacterObject* owner, int32_t kind, int32_t count);
    // Answers FindGroundPointInPlayerSight for the character with `point`.
    void AnswerGroundPoint(Character::CharacterObject* c, const Math::Vector4& point);
    void ClearGroundPointAnswer(Character::CharacterObject* c);
    // Answers IsCharacterSetLoaded for the type, whatever the instance
    // (unanswered types run the real query).
    void AnswerCharacterSetLoaded(int32_t type, bool loaded);
    // Answers IsTargetPartLocked for the character's part (unanswered parts
    // run the real service).
    void AnswerTargetPartLocked(Character::CharacterObject* c, int32_t id, bool locked);
    // Binds the character (the player or the companion too) to the fixture
    // pack and starts the pack's motion at once, so that its motion kind
    // (SetMotion's kind) is what motion-kind tests of a target read.
    void PlayPackMotion(Character::CharacterObject* c, int32_t motion);

    // Runs `build(k)` with the arena's k-th allocation failing, for k = 0,
    // 1, ..., until a run passes without the failure firing (that run is
    // the last); answers the number of runs in which a failure fired.
    int32_t ForEachAllocationFailure(System::ArenaIndex index, const std::function<void(int32_t k)>& build);
    // The same with uninjected steps around each build: `prepare` before
    // the countdown is armed, `after` (runs on the result) once disarmed.
    int32_t ForEachAllocationFailure(System::ArenaIndex index, const std::function<void(int32_t k)>& prepare,
                                     const std::function<void(int32_t k)>& build,
                                     const std::function<void(int32_t k)>& after);

    // The present keys of the character by their tree names.
    std::string Dump(Character::CharacterObject* c) const;

    // With this on, the act command queue's spawns are carried out by the
    // fixture: each new character is spawned as Spawn makes it (its
    // behaviour, the motion pack, a history), then given its mode and fade
    // by the queue. Off, spawns fail as without a put scene.
    bool carryOutSpawns = false;

    // Set before SetUp (in the test's constructor) for a bounded floor.
    float floorHalfExtent = kUnboundedFloor;

private:
    class Hooks;
    class ScriptedDecision;
    struct Motion {
        float length = kMotionLength;
        int32_t kind = 0;
        int32_t next = -1;
        int32_t curve = -1;
    };

    void RunDecide(Character::ActMacroDataBehavior* host, Character::CharacterObject* c, float dt);
    void UpdateCharacters(float dt);
    // The skeletons' joints follow what moved the characters.
    void FollowWorldMatrices();
    void Record(Character::CharacterObject* c, int32_t requestedMotion);
    void RebuildPack();
    void BindPack(Character::CharacterObject* c);
    void Log(const Character::CharacterObject* c, const ServiceCall& call);

    std::map<Character::CharacterObject*, Request> m_requests;
    std::vector<Character::CharacterObject*> m_spawned;
    std::vector<QueuedSpawns> m_spawnsByStep;
    std::map<const Character::CharacterObject*, std::vector<StepRecord>> m_history;
    std::map<const Character::CharacterObject*, std::vector<ServiceCall>> m_calls;
    std::map<const Character::CharacterObject*, std::map<int32_t, int32_t>> m_fragmentAnswers;
    std::map<const Character::CharacterObject*, Math::Vector4> m_groundAnswers;
    std::map<int32_t, bool> m_loadedSetAnswers;
    std::map<const Character::CharacterObject*, std::map<int32_t, bool>> m_partLockAnswers;
    std::map<const Character::CharacterObject*, Game::RouteSearch::RouteNode*> m_zones;  // the graph's
    std::vector<Motion> m_motions;
    std::unique_ptr<MotionFixturePack> m_pack;
    std::unique_ptr<Hooks> m_hooks;
    Character::CreateBehaviorFunction m_previousDispatcher = nullptr;
    uint16_t m_nextId = kFirstSpawnId;
};

}  // namespace testsupport
