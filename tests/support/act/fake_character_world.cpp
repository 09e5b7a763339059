#include "support/act/fake_character_world.h"

#include <cxxabi.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <typeinfo>

#include "act/group_b/group_b_builders.h"
#include "character/character_manager.h"
#include "character/character_update.h"
#include "game/player/player_object.h"
#include "game/route_search/area_lookup.h"
#include "game/route_search/route_node.h"
#include "game/story/area/area_box.h"
#include "game/story/story_manager.h"
#include "item/item_manager.h"
#include "qmx/math/random.h"
#include "support/character/motion_fixture_pack.h"
#include "system/memory/arena_failure_countdown.h"

namespace testsupport {
namespace {

// The floor's depth below y = 0.
constexpr float kFloorHalfDepth = 10.0f;
// Collision kind of the ground.
constexpr uint64_t kGroundKind = 0x1;
// The generator's state when the process starts.
constexpr int32_t kStartUpRandomSeed = 1;
// Builds tried at most by ForEachAllocationFailure.
constexpr int32_t kAllocationFailureLimit = 100000;

Character::ActNameView WorldNameView(const char* name) { return {name, std::char_traits<char>::length(name)}; }

std::string DemangledName(const Act::BehaviorNode& node)
{
    const char* mangled = typeid(node).name();
    int status = 0;
    char* demangled = abi::__cxa_demangle(mangled, nullptr, nullptr, &status);
    std::string name = status == 0 && demangled != nullptr ? demangled : mangled;
    std::free(demangled);
    return name;
}

// Collects the first node to complete with a non-zero result.
struct ChosenNodeTrace {
    const Act::BehaviorNode* node = nullptr;

    static void Hook(const Act::BehaviorNode& node, int32_t result, void* argument)
    {
        auto* trace = static_cast<ChosenNodeTrace*>(argument);
        if (trace->node == nullptr && result != Act::kBehaviorFailure)
            trace->node = &node;
    }
};

}  // namespace

// Logs every watched service call, and answers the two it is told to.
class FakeCharacterWorld::Hooks final : public Character::ActServiceHooks {
public:
    explicit Hooks(FakeCharacterWorld& world) : m_world(world) {}

    void AfterSetMoveParam(const Character::CharacterObject* c, int32_t mode, float value) override
    {
        ServiceCall call;
        call.service = ServiceCall::kSetMoveParam;
        call.a = mode;
        call.value = value;
        m_world.Log(c, call);
    }
    void AfterPlaySeAtJoint(const Character::CharacterObject* c, int32_t seId, int32_t joint, bool played) override
    {
        ServiceCall call;
        call.service = ServiceCall::kPlaySeAtJoint;
        call.a = seId;
        call.b = joint;
        call.result = played ? 1 : 0;
        m_world.Log(c, call);
    }
    void AfterSetTargetRow(const Character::CharacterObject* c, int32_t row, bool switched) override
    {
        ServiceCall call;
        call.service = ServiceCall::kSetTargetRow;
        call.a = row;
        call.result = switched ? 1 : 0;
        m_world.Log(c, call);
    }
    void AfterPlaceFacing(const Character::CharacterObject* c, const Math::Vector4& direction,
                          const Math::Vector4& position, float minLength, bool placed) override
    {
        ServiceCall call;
        call.service = ServiceCall::kPlaceFacing;
        call.direction = direction;
        call.point = position;
        call.value = minLength;
        call.result = placed ? 1 : 0;
        m_world.Log(c, call);
    }
    void AfterSetPosition(const Character::CharacterObject* c, const Math::Vector4& position) override
    {
        ServiceCall call;
        call.service = ServiceCall::kSetPosition;
        call.point = position;
        m_world.Log(c, call);
    }
    void AfterSetPartVisible(const Character::CharacterObject* c, const char* name, bool visible,
                             int32_t index) override
    {
        ServiceCall call;
        call.service = ServiceCall::kSetPartVisible;
        call.text = name;
        call.a = visible ? 1 : 0;
        call.result = index;
        m_world.Log(c, call);
    }
    void AfterLaunchProjectileAtPlayer(const Character::CharacterObject* owner, int32_t type,
                                       const Math::Vector4& placement, int32_t targetJoint, int32_t argument) override
    {
        ServiceCall call;
        call.service = ServiceCall::kLaunchProjectileAtPlayer;
        call.a = type;
        call.b = targetJoint;
        call.c = argument;
        call.point = placement;
        m_world.Log(owner, call);
    }
    bool FindGroundPointInPlayerSight(const Character::CharacterObject* c, float angle, float distance,
                                      bool aroundPlayerToo, Math::Vector4* point) override
    {
        ServiceCall call;
        call.service = ServiceCall::kFindGroundPointInPlayerSight;
        call.value = angle;
        call.distance = distance;
        call.a = aroundPlayerToo ? 1 : 0;
        const auto answer = m_world.m_groundAnswers.find(c);
        const bool answered = answer != m_world.m_groundAnswers.end();
        if (answered) {
            *point = answer->second;
            call.point = answer->second;
        }
        call.result = answered ? 1 : 0;
        m_world.Log(c, call);
        return answered;
    }
    bool CountOwnFragments(const Character::CharacterObject* owner, int32_t kind, int32_t* count) override
    {
        ServiceCall call;
        call.service = ServiceCall::kCountOwnFragments;
        call.a = kind;
        const auto kinds = m_world.m_fragmentAnswers.find(owner);
        const bool answered = kinds != m_world.m_fragmentAnswers.end() && kinds->second.count(kind) != 0;
        if (answered)
            *count = kinds->second.at(kind);
        call.result = answered ? *count : -1;
        m_world.Log(owner, call);
        return answered;
    }
    bool IsTargetPartLocked(const Character::CharacterObject* c, int32_t id, bool* locked) override
    {
        ServiceCall call;
        call.service = ServiceCall::kIsTargetPartLocked;
        call.a = id;
        const auto parts = m_world.m_partLockAnswers.find(c);
        const bool answered = parts != m_world.m_partLockAnswers.end() && parts->second.count(id) != 0;
        if (answered)
            *locked = parts->second.at(id);
        call.b = answered ? 1 : 0;
        call.result = answered && *locked ? 1 : 0;
        m_world.Log(c, call);
        return answered;
    }

    bool PutCharacter(int32_t type, const Math::Vector4& position, float yaw, int32_t /*resourceInstance*/,
                      Character::CharacterObject** character) override
    {
        if (!m_world.carryOutSpawns)
            return false;
        *character = m_world.Spawn(type, position, yaw / kDegreesToRadians);
        return true;
    }

    bool IsCharacterSetLoaded(int32_t type, int32_t /*resourceInstance*/, bool* loaded) override
    {
        const auto answer = m_world.m_loadedSetAnswers.find(type);
        if (answer == m_world.m_loadedSetAnswers.end())
            return false;
        *loaded = answer->second;
        return true;
    }

private:
    FakeCharacterWorld& m_world;
};

// A decision root that writes one request as a leaf would.
class FakeCharacterWorld::ScriptedDecision final : public Act::behavior_macro_detail::action_node {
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

FakeCharacterWorld::FakeCharacterWorld() : m_motions(kMotionCount) {}

FakeCharacterWorld::~FakeCharacterWorld() = default;

void FakeCharacterWorld::SetUp()
{
    // The trees draw from the process-wide generator: every world starts
    // from its start-up state, not from whatever draws an earlier test left.
    qmx::math::SetRandomSeed(kStartUpRandomSeed);
    BehaviorRigTest::SetUp();
    env.backend.ConnectGamepad(0);
    GameInputRigOver::Frame();  // the pads (the rig's own Frame builds matrices)
    m_previousDispatcher = Character::GetCreateBehaviorDispatcher();
    CharacterAct::RegisterCreateBehaviorDispatcher();
    // Projectiles the trees launch are items: they live in the manager.
    EXPECT_TRUE(Item::CreateItemManager());
    m_hooks = std::make_unique<Hooks>(*this);
    Character::SetActServiceHooks(m_hooks.get());
    AddBox(Math::Vector4{0.0f, -kFloorHalfDepth, 0.0f, 1.0f},
           Math::Vector4{floorHalfExtent, kFloorHalfDepth, floorHalfExtent, 0.0f}, kGroundKind);
    RebuildPack();
}

void FakeCharacterWorld::TearDown()
{
    Character::SetActServiceHooks(nullptr);
    Act::SetBehaviorTraceHook(nullptr, nullptr);
    Character::SetCreateBehaviorDispatcher(m_previousDispatcher);
    for (auto& [c, room] : m_zones) {
        const_cast<Character::CharacterObject*>(c)->currentRoom = nullptr;
        if (Game::Story::StoryManager* story = System::SingletonPtr<Game::Story::StoryManager>::Holder().Peek())
            story->GetRouteGraph()->RemoveNode(room);
    }
    m_zones.clear();
    Item::DestroyItemManager();
    BehaviorRigTest::TearDown();
}

Character::CharacterObject* FakeCharacterWorld::Spawn(int32_t type, const Math::Vector4& position, float yawDegrees)
{
    Character::CharacterObject* c = SpawnWithoutBehavior(type, position, yawDegrees);
    if (c != nullptr)
        Character::CharacterObject::CreateBehavior(c);
    return c;
}

Character::CharacterObject* FakeCharacterWorld::SpawnWithoutBehavior(int32_t type, const Math::Vector4& position,
                                                                     float yawDegrees)
{
    Character::CharacterObject* c = MakeActor(type, m_nextId++);
    if (c == nullptr)
        return nullptr;
    SetJointOffset(c, kPositionJoint, Math::Vector4{0.0f, kWaistHeight, 0.0f, 0.0f});
    SetJointOffset(c, kHeadJoint, Math::Vector4{0.0f, kHeadHeight, 0.0f, 0.0f});
    const float yaw = yawDegrees * kDegreesToRadians;
    Place(c, position, Math::Vector4{std::sin(yaw), 0.0f, std::cos(yaw), 0.0f});
    BindPack(c);
    m_spawned.push_back(c);
    m_history[c];
    m_calls[c];
    return c;
}

Character::CharacterObject* FakeCharacterWorld::SpawnRootless(int32_t type, const Math::Vector4& position,
                                                              float yawDegrees)
{
    Character::CharacterObject* c = SpawnWithoutBehavior(type, position, yawDegrees);
    if (c != nullptr) {
        EXPECT_TRUE(CharacterAct::CreateBehaviorWith(&CharacterAct::BuildRootlessBehavior, c));
    }
    return c;
}

void FakeCharacterWorld::SetMotion(int32_t id, float length, int32_t kind, int32_t next, bool loop, int32_t curve)
{
    if (id < 0 || id >= kMotionCount) {
        ADD_FAILURE() << "motion " << id << " is outside the fixture pack";
        return;
    }
    Motion& m = m_motions[static_cast<size_t>(id)];
    m.length = length;
    m.kind = kind;
    m.next = loop ? id : next;
    m.curve = curve;
    RebuildPack();
}

void FakeCharacterWorld::SetMotionTime(Character::CharacterObject* c, float t)
{
    if (c != nullptr)
        c->animation.SetPosition(t);
}

void FakeCharacterWorld::SetAnimationFlags(Character::CharacterObject* c, bool chainedMotion, bool looped)
{
    if (c != nullptr)
        c->animation.SetUpdateReports(chainedMotion, looped);
}

void FakeCharacterWorld::RebuildPack()
{
    // Frames of 1/60 s in a clip descriptor.
    constexpr float kFramesPerSecond = 60.0f;
    std::vector<RigMotion> motions;
    motions.reserve(m_motions.size());
    for (size_t i = 0; i < m_motions.size(); ++i) {
        const Motion& m = m_motions[i];
        RigMotion rig;
        rig.clip = "M" + std::to_string(i);
        rig.lengthFrames = static_cast<int16_t>(std::lround(m.length * kFramesPerSecond));
        rig.row = MotionRow(static_cast<uint16_t>(i), static_cast<int16_t>(m.next), 0, static_cast<uint16_t>(m.kind));
        motions.push_back(std::move(rig));
    }
    // The new pack is bound before the old one goes.
    auto pack = std::make_unique<MotionFixturePack>();
    EXPECT_TRUE(pack->Build(motions)) << "the fixture motion pack does not set up";
    std::swap(pack, m_pack);
    for (Character::CharacterObject* c : m_spawned)
        BindPack(c);
}

void FakeCharacterWorld::PlayPackMotion(Character::CharacterObject* c, int32_t motion)
{
    BindPack(c);
    c->animation.PlayMotion(motion, 0, 0.0f, 1.0f, 0.0f);
    Animation::MotionStep step;
    c->animation.Update(c, &c->motion, &step);
}

void FakeCharacterWorld::BindPack(Character::CharacterObject* c)
{
    m_pack->Bind(c);
    // The pending motion 0 starts at once, as a character's first update
    // would start it.
    Animation::MotionStep step;
    c->animation.Update(c, &c->motion, &step);
}

Character::CharacterObject* FakeCharacterWorld::AddPlayer(const Math::Vector4& position, float yawDegrees,
                                                          bool withCompanion)
{
    if (MakePlayer(kPlayerKind) == nullptr)
        return nullptr;
    const float yaw = yawDegrees * kDegreesToRadians;
    SetJointOffset(playerCharacter, kPositionJoint, Math::Vector4{0.0f, kWaistHeight, 0.0f, 0.0f});
    SetJointOffset(playerCharacter, kHeadJoint, Math::Vector4{0.0f, kHeadHeight, 0.0f, 0.0f});
    Place(playerCharacter, position, Math::Vector4{std::sin(yaw), 0.0f, std::cos(yaw), 0.0f});
    if (withCompanion) {
        // Beside the player, to its right.
        constexpr float kCompanionSpacing = 100.0f;
        const Math::Vector4 beside{position.x + kCompanionSpacing * std::cos(yaw), position.y,
                                   position.z - kCompanionSpacing * std::sin(yaw), 1.0f};
        AddCompanion(beside, yawDegrees);
    }
    return playerCharacter;
}

Character::CharacterObject* FakeCharacterWorld::AddCompanion(const Math::Vector4& position, float yawDegrees)
{
    if (MakeBuddy() == nullptr)
        return nullptr;
    const float yaw = yawDegrees * kDegreesToRadians;
    SetJointOffset(buddy, kPositionJoint, Math::Vector4{0.0f, kWaistHeight, 0.0f, 0.0f});
    SetJointOffset(buddy, kHeadJoint, Math::Vector4{0.0f, kHeadHeight, 0.0f, 0.0f});
    Place(buddy, position, Math::Vector4{std::sin(yaw), 0.0f, std::cos(yaw), 0.0f});
    return buddy;
}

void FakeCharacterWorld::RemovePlayer()
{
    if (playerCharacter == nullptr)
        return;
    Character::CharacterObject* c = playerCharacter;
    Game::Player::ClearPlayerCharacter();
    SetZone(c, -1);
    Character::CharacterManager::ReleaseCharacter(c);
    playerCharacter = nullptr;
    player = nullptr;
}

void FakeCharacterWorld::SetPlayerBusy(bool busy)
{
    if (player != nullptr)
        player->SetMotionBusy(busy);
}

void FakeCharacterWorld::SetPlayerAreaFlag(bool on)
{
    if (player != nullptr)
        player->SetZoneCameraFlag(on);
}

void FakeCharacterWorld::SetZone(Character::CharacterObject* c, int32_t id)
{
    if (c == nullptr)
        return;
    Game::RouteSearch::AreaLookup* graph = Game::Story::StoryManager::GetInstance()->GetRouteGraph();
    if (const auto found = m_zones.find(c); found != m_zones.end()) {
        graph->RemoveNode(found->second);
        m_zones.erase(found);
    }
    c->currentRoom = nullptr;
    if (id < 0)
        return;
    const Math::Vector4 at = c->GetWorldMatrix().r[3];
    Game::RouteSearch::RouteNode* room = graph->AddNode(at, 0, id, -1, 0, -1);
    ASSERT_NE(room, nullptr);
    Game::Story::AreaBox box;
    box.InitBoxValues(at.x, at.y, at.z, 200.0f, 400.0f, 200.0f, 0.0f, 0.0f, 0.0f, true);
    room->AddArea(box);
    m_zones[c] = room;
}

void FakeCharacterWorld::AddSightWall(float x, float z, float halfX) { AddWall(x, z, halfX); }

Character::ActMacroDataBehavior* FakeCharacterWorld::HostOf(Character::CharacterObject* c)
{
    return c != nullptr ? dynamic_cast<Character::ActMacroDataBehavior*>(c->behavior) : nullptr;
}

int32_t FakeCharacterWorld::ModeId(const char* name) { return Character::ActModeNameTable::FindId(WorldNameView(name)); }

int32_t FakeCharacterWorld::MacroId(const char* name)
{
    return Character::ActMacroNameTable::FindId(WorldNameView(name));
}

void FakeCharacterWorld::SetPadControl(Character::CharacterObject* c, bool on)
{
    if (Character::ActMacroDataBehavior* host = HostOf(c)) {
        if (on)
            host->owner.state |= Character::kOwnerStateManualControl;
        else
            host->owner.state &= ~Character::kOwnerStateManualControl;
    }
}

FakeCharacterWorld::Decision FakeCharacterWorld::Decide(Character::CharacterObject* c,
                                                        const std::function<void(Act::Blackboard&)>& write, float dt)
{
    Decision d;
    Character::ActMacroDataBehavior* host = HostOf(c);
    EXPECT_NE(host, nullptr) << "the character has no behaviour host";
    if (host == nullptr)
        return d;
    Act::Blackboard& bb = c->blackboard;
    if (write)
        write(bb);
    FollowWorldMatrices();
    const uint32_t before = qmx::math::GetRandomSeed();
    ChosenNodeTrace trace;
    Act::SetBehaviorTraceHook(&ChosenNodeTrace::Hook, &trace);
    RunDecide(host, c, dt);
    Act::SetBehaviorTraceHook(nullptr, nullptr);
    d.draws = DrawsSince(before);
    d.chosen = trace.node;
    if (trace.node != nullptr)
        d.node = DemangledName(*trace.node);
    d.moveState = bb.FindInt(CharacterAct::KeysBC::MoveState);
    const int64_t acts = host->decideActs.end - host->decideActs.first;
    if (d.moveState >= 0 && d.moveState < acts) {
        const Character::ActNameView& name = host->decideActs.first[d.moveState];
        d.moveStateName.assign(name.name, static_cast<size_t>(name.length));
    }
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

void FakeCharacterWorld::RequestState(Character::CharacterObject* c, const Request& request)
{
    m_requests[c] = request;
}

void FakeCharacterWorld::RunDecide(Character::ActMacroDataBehavior* host, Character::CharacterObject* c, float dt)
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

void FakeCharacterWorld::Step(float dt)
{
    // The rig's skeletons record every joint call of every step, which no
    // world test reads; a sweep of thousands of steps kept them all (1.4
    // GB, seven under ThreadSanitizer). Only the last step's stay.
    ModelCallLog::Get().Take();
    std::map<Character::ActMacroDataBehavior*, Act::BehaviorNode*> swapped;
    std::map<Character::ActMacroDataBehavior*, ScriptedDecision> scripted;
    for (const auto& [c, request] : m_requests) {
        if (Character::ActMacroDataBehavior* host = HostOf(c)) {
            swapped[host] = host->comRoot;
            host->comRoot = &scripted.try_emplace(host, request).first->second;
        }
    }
    m_requests.clear();
    std::map<const Character::CharacterObject*, size_t> callsBefore;
    for (Character::CharacterObject* c : m_spawned)
        callsBefore[c] = m_calls[c].size();
    FollowWorldMatrices();
    PassBehaviors(dt);
    for (const auto& [host, root] : swapped)
        host->comRoot = root;
    FollowWorldMatrices();
    std::map<const Character::CharacterObject*, int32_t> requested;
    for (Character::CharacterObject* c : m_spawned)
        requested[c] = c->animation.IsStartRequested() ? c->animation.GetPendingMotionId() : -1;
    UpdateCharacters(dt);
    QueuedSpawns spawns;
    spawns.count = Character::ActCommandQueue::CountPendingSpawns(-1);
    if (const auto* first = Character::ActCommandQueue::FindPendingSpawn(-1))
        spawns.first = *first;
    m_spawnsByStep.push_back(spawns);
    Character::ActCommandQueue::ExecuteAll();
    FollowWorldMatrices();
    for (Character::CharacterObject* c : m_spawned) {
        Record(c, requested[c]);
        const std::vector<ServiceCall>& calls = m_calls[c];
        m_history[c].back().calls.assign(calls.begin() + static_cast<std::ptrdiff_t>(callsBefore[c]), calls.end());
    }
}

void FakeCharacterWorld::FollowWorldMatrices()
{
    for (Character::CharacterObject* c : m_spawned)
        FollowWorldMatrix(c);
    for (Character::CharacterObject* c : {playerCharacter, buddy})
        if (c != nullptr)
            FollowWorldMatrix(c);
}

void FakeCharacterWorld::Steps(int32_t count, float dt)
{
    for (int32_t i = 0; i < count; ++i)
        Step(dt);
}

void FakeCharacterWorld::UpdateCharacters(float dt)
{
    Character::CharacterUpdateContext context;
    context.dt = dt;
    context.realDt = dt;
    context.collisionWorld = m_world;
    for (Character::CharacterObject* c : m_spawned)
        Character::CharacterObject::Update(c, context);
    // The parameter curve of the playing motion, as its motion events
    // would set it.
    for (Character::CharacterObject* c : m_spawned) {
        const int32_t id = c->animation.GetMotionId();
        c->animation.curveId = id >= 0 && id < kMotionCount ? m_motions[static_cast<size_t>(id)].curve : -1;
    }
}

void FakeCharacterWorld::Record(Character::CharacterObject* c, int32_t requestedMotion)
{
    StepRecord r;
    const Act::Blackboard& bb = c->blackboard;
    r.act = bb.FindInt(CharacterAct::KeysBC::LastMoveState);
    r.moveState = bb.FindInt(CharacterAct::KeysBC::MoveState);
    r.requestedMotion = requestedMotion;
    r.motion = c->animation.GetMotionId();
    r.motionTime = c->animation.GetPosition();
    r.motionEnded = c->animation.IsMotionEnded();
    r.playbackSpeed = c->animation.GetSpeed();
    r.movementScale = c->motion.GetRootAxisScale().x;
    r.move = c->moveState;
    r.flags = c->flags;
    r.opacity = c->GetOpacity();
    r.postEffectMode = c->moveParamMode;
    r.postEffectValue = c->moveParamValue;
    r.position = c->GetWorldMatrix().r[3];
    m_history[c].push_back(r);
}

const std::vector<FakeCharacterWorld::StepRecord>& FakeCharacterWorld::History(Character::CharacterObject* c)
{
    return m_history[c];
}

const std::vector<ServiceCall>& FakeCharacterWorld::Calls(Character::CharacterObject* c) { return m_calls[c]; }

std::vector<ServiceCall> FakeCharacterWorld::CallsOf(Character::CharacterObject* c, ServiceCall::Service service)
{
    std::vector<ServiceCall> out;
    for (const ServiceCall& call : m_calls[c])
        if (call.service == service)
            out.push_back(call);
    return out;
}

void FakeCharacterWorld::AnswerOwnFragments(Character::CharacterObject* owner, int32_t kind, int32_t count)
{
    m_fragmentAnswers[owner][kind] = count;
}

void FakeCharacterWorld::AnswerGroundPoint(Character::CharacterObject* c, const Math::Vector4& point)
{
    m_groundAnswers[c] = point;
}

void FakeCharacterWorld::ClearGroundPointAnswer(Character::CharacterObject* c) { m_groundAnswers.erase(c); }

void FakeCharacterWorld::AnswerCharacterSetLoaded(int32_t type, bool loaded) { m_loadedSetAnswers[type] = loaded; }
void FakeCharacterWorld::AnswerTargetPartLocked(Character::CharacterObject* c, int32_t id, bool locked)
{
    m_partLockAnswers[c][id] = locked;
}

void FakeCharacterWorld::Log(const Character::CharacterObject* c, const ServiceCall& call)
{
    if (c != nullptr)
        m_calls[c].push_back(call);
}

int32_t FakeCharacterWorld::ForEachAllocationFailure(System::ArenaIndex index,
                                                      const std::function<void(int32_t k)>& build)
{
    return ForEachAllocationFailure(index, {}, build, {});
}

int32_t FakeCharacterWorld::ForEachAllocationFailure(System::ArenaIndex index,
                                                      const std::function<void(int32_t k)>& prepare,
                                                      const std::function<void(int32_t k)>& build,
                                                      const std::function<void(int32_t k)>& after)
{
    int32_t fired = 0;
    for (int32_t k = 0; k < kAllocationFailureLimit; ++k) {
        if (prepare)
            prepare(k);
        EXPECT_TRUE(System::SetArenaFailureCountdown(index, k)) << "no arena " << index;
        build(k);
        const bool injected = System::HasArenaFailureFired(index);
        System::SetArenaFailureCountdown(index, -1);
        if (after)
            after(k);
        if (!injected)
            return fired;
        ++fired;
    }
    ADD_FAILURE() << "the build still allocated after " << kAllocationFailureLimit << " failures";
    return fired;
}

std::string FakeCharacterWorld::Dump(Character::CharacterObject* c) const
{
    std::string out;
    char line[96];
    const Act::Blackboard& bb = c->blackboard;
#define QM_DUMP_KEY(name, find, format, cast)                                                               \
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

}  // namespace testsupport
