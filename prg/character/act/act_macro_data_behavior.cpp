#include "character/act/act_macro_data_behavior.h"

#include <cfloat>
#include <cstring>

#include "character/act/act_tally.h"
#include "character/act/behavior_node.h"
#include "character/act/blackboard.h"
#include "qmgl/core/allocation_tag.h"
#include "qmgl/core/memory_allocator.h"
#include "system/memory/arenas.h"

namespace Character {
namespace {

namespace Keys = Act::Keys;

CreateBehaviorFunction g_createBehavior = nullptr;

bool SameName(const ActNameView& a, const ActNameView& b)
{
    return a.length == b.length && (a.length == 0 || std::memcmp(a.name, b.name, a.length) == 0);
}

// The last move act of that name, -1 when there is none.
int32_t FindMoveAct(const ActNameView& name, const ActNameView* moveFirst, const ActNameView* moveEnd)
{
    if (moveFirst == nullptr)
        return -1;
    for (const ActNameView* m = moveEnd; m != moveFirst;) {
        --m;
        if (SameName(*m, name))
            return static_cast<int32_t>(m - moveFirst);
    }
    return -1;
}

// A decide act index through the act table; -1 outside it.
int32_t TranslateAct(const ActMacroDataBehavior& host, int32_t act)
{
    if (act < 0 || act >= host.GetActTableLength())
        return -1;
    return host.actTable.first[act];
}

}  // namespace

void SetCreateBehaviorDispatcher(CreateBehaviorFunction dispatcher) { g_createBehavior = dispatcher; }

CreateBehaviorFunction GetCreateBehaviorDispatcher() { return g_createBehavior; }

ActMacroDataBehavior::ActMacroDataBehavior(const ActNameView* decideFirst, const ActNameView* decideEnd)
    : decideActs{decideFirst, decideEnd}
{
}

ActMacroDataBehavior::~ActMacroDataBehavior()
{
    if (allocator != nullptr) {
        for (Act::BehaviorNode* root : {comRoot, moveRoot, initializeRoot, padControlRoot})
            Act::DeleteBehaviorNode(root, allocator);
    }
    comRoot = moveRoot = initializeRoot = padControlRoot = nullptr;
    if (owner.target.character != nullptr)
        CharacterHandle::Unlink(&owner.target);
    owner.target.character = nullptr;
    decideModes.Clear();
    moveModes.Clear();
    macros.Clear();
    if (HasActTable() && allocator != nullptr)
        allocator->Free(actTable.first);
    actTable = {};
}

void ActMacroDataBehavior::Setup(const ActNameView* decideFirst, const ActNameView* decideEnd,
                                 const ActNameView* moveFirst, const ActNameView* moveEnd)
{
    if (HasActTable() && allocator != nullptr)
        allocator->Free(actTable.first);
    actTable = {};
    decideActs = {decideFirst, decideEnd};
    allocator = System::get_character_allocator();
    const int64_t count = decideFirst != nullptr && decideEnd > decideFirst ? decideEnd - decideFirst : 0;
    if (count == 0 || allocator == nullptr)
        return;
    auto* table = static_cast<int32_t*>(allocator->Allocate(sizeof(int32_t) * static_cast<uint64_t>(count), &qmgl::kDefaultTag));
    if (table == nullptr)
        return;
    for (int64_t i = 0; i < count; ++i)
        table[i] = FindMoveAct(decideFirst[i], moveFirst, moveEnd);
    actTable = {table, table + count};
}

bool ActMacroDataBehavior::Initialize(Act::Blackboard* blackboard)
{
    if (blackboard == nullptr)
        return false;
    Act::Blackboard& bb = *blackboard;
    bb.GetPointer(Keys::OwnerRecord) = &owner;
    // Present keys go back to their defaults; absent ones stay absent.
    const Act::BlackboardKeyDescriptor* const resetKeys[] = {
        &Keys::BehaviorTicks, &Keys::BehaviorTime, &Keys::ActTimer, &Keys::ActRestart, &Keys::CurrentAct,
        &Keys::RequestedAct,  &Keys::Mode,         &Keys::ActMacro, &Keys::ActTarget,
    };
    for (const Act::BlackboardKeyDescriptor* key : resetKeys)
        bb.ResetToDefault(*key);
    if (initializeRoot == nullptr)
        return false;
    owner.activeModes = &decideModes;
    const int32_t result = initializeRoot->Run(bb);
    const int32_t current = bb.GetInt(Keys::CurrentAct);
    const int32_t requested = bb.GetInt(Keys::RequestedAct);
    if (current != requested) {
        bb.GetBool(Keys::ActChanged) = true;
        bb.GetInt(Keys::CurrentAct) = requested;
    }
    bb.GetInt(Keys::PreviousAct) = current;
    int32_t& mode = bb.GetInt(Keys::Mode);
    mode = NameList::ToGlobal(decideModes, mode);
    owner.activeModes = nullptr;
    int32_t& macro = bb.GetInt(Keys::ActMacro);
    macro = NameList::ToGlobal(macros, macro);
    return result != Act::kBehaviorFailure;
}

void ActMacroDataBehavior::Decide(Act::Blackboard* blackboard, CharacterObject* character, float dt)
{
    if (character == nullptr || blackboard == nullptr)
        return;
    Act::Blackboard& bb = *blackboard;
    owner.previousClock = owner.clock;
    owner.owner = character;
    owner.acting = nullptr;
    owner.clock += dt;
    bb.GetUInt(Keys::BehaviorTicks) += 1;
    bb.GetFloat(Keys::BehaviorTime) += dt;

    // The act trigger: a requested end fires it at once; otherwise the act
    // timer counting down to 0 does (the largest float never runs out).
    bool& restart = bb.GetBool(Keys::ActRestart);
    if (!restart) {
        bb.GetBool(Keys::ActChanged) = false;
        float& timer = bb.GetFloat(Keys::ActTimer);
        float t = timer;
        if (0.0f < t && t != FLT_MAX) {
            t -= dt;
            if (t <= 0.0f) {
                t = 0.0f;
                bb.GetBool(Keys::ActChanged) = true;
            }
        }
        timer = t;
    } else {
        bb.GetFloat(Keys::ActTimer) = 0.0f;
        bb.GetBool(Keys::ActChanged) = true;
        restart = false;
    }

    int32_t& mode = bb.GetInt(Keys::Mode);
    mode = NameList::ToLocal(decideModes, mode);
    owner.activeModes = &decideModes;
    int32_t& macro = bb.GetInt(Keys::ActMacro);
    macro = NameList::ToLocal(macros, macro);

    int32_t current = bb.GetInt(Keys::CurrentAct);
    int32_t& requested = bb.GetInt(Keys::RequestedAct);
    requested = current;
    bb.GetInt(Keys::PreviousAct) = current;

    bool manual = false;
    if (padControlRoot != nullptr && (owner.state & kOwnerStateManualControl) != 0)
        manual = padControlRoot->Run(bb) != Act::kBehaviorFailure;
    if (!manual && comRoot != nullptr) {
        comRoot->Run(bb);
        current = bb.GetInt(Keys::CurrentAct);
    }
    if (requested != current) {
        bb.GetBool(Keys::ActChanged) = true;
        bb.GetInt(Keys::CurrentAct) = requested;
        TallyActEntered(static_cast<int32_t>(character->GetType()), requested);
    }

    mode = NameList::ToGlobal(decideModes, mode);
    owner.activeModes = nullptr;
    macro = NameList::ToGlobal(macros, macro);
}

void ActMacroDataBehavior::Move(Act::Blackboard* blackboard, CharacterObject* character)
{
    if (blackboard == nullptr)
        return;
    Act::Blackboard& bb = *blackboard;
    owner.owner = character;
    owner.acting = character;
    int32_t& mode = bb.GetInt(Keys::Mode);
    mode = NameList::ToLocal(moveModes, mode);
    owner.activeModes = &moveModes;

    int32_t& requested = bb.GetInt(Keys::RequestedAct);
    requested = TranslateAct(*this, requested);
    bool& changed = bb.GetBool(Keys::ActChanged);
    if (changed) {
        int32_t& previous = bb.GetInt(Keys::PreviousAct);
        if (previous >= 0) {
            if (previous < GetActTableLength()) {
                previous = actTable.first[previous];
            } else {
                previous = -1;
                changed = false;
            }
        }
    }
    if (moveRoot != nullptr)
        moveRoot->Run(bb);
    mode = NameList::ToGlobal(moveModes, mode);
    owner.activeModes = nullptr;
}

}  // namespace Character
