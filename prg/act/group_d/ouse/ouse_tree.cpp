// The shape of OUSE's decision tree and its builder. Every node is made
// with value 1 unless its place gives a weight; all priorities are equal,
// so the priority selectors try their children in push order.
#include <utility>

#include "act/group_d/group_d_builders.h"
#include "act/group_d/group_d_factory.h"
#include "act/group_d/ouse/ouse_behavior.h"
#include "act/group_d/ouse/ouse_move_root.h"

namespace CharacterAct::OUSE_ComBehavior {
namespace {

// The children of the root, reserved at once.
constexpr uint32_t kOuseRootChildren = 11;
// The short band's build weights: the grapple, the slide, the back warp
// (raised only by the band's Run for a downed target).
constexpr int32_t kBuildGrappleWeight = 5;
constexpr int32_t kBuildSlideWeight = 1;
constexpr int32_t kBuildBackWarpWeight = 0;

template <class T, class... Args>
T* Add(Act::CompositeBehaviorNode* parent, Args&&... args)
{
    return AddRoleChild<T>(parent, std::forward<Args>(args)...);
}

void AddDamageReactions(Root* root)
{
    auto* light = Add<DAMAGE_REACTION_S>(root);
    if (light == nullptr)
        return;
    if (auto* counter = Add<DAMAGE_COUNTER>(light)) {
        counter->SetRole(DAMAGE_COUNTER::kSlide, MOVE_SLIDE::MakeChild(counter));
        counter->SetRole(DAMAGE_COUNTER::kZannei, SUMMON_ZANNEI::MakeChild(counter));
        counter->SetRole(DAMAGE_COUNTER::kIsame, SUMMON_ISAME::MakeChild(counter));
    }
}

// The middle and long bands share their children's shape.
template <class Band>
void AddFarBand(NORMAL_MODE* normal)
{
    auto* band = Add<Band>(normal);
    if (band == nullptr)
        return;
    band->SetRole(Band::kApproach, MOVE_TO_TARGET::MakeChild(band));
    band->SetRole(Band::kZannei, SUMMON_ZANNEI::MakeChild(band));
    band->SetRole(Band::kIsame, SUMMON_ISAME::MakeChild(band));
    band->SetRole(Band::kSlide, MOVE_SLIDE::MakeChild(band));
}

void AddNormalMode(Root* root)
{
    auto* normal = Add<NORMAL_MODE>(root);
    if (normal == nullptr)
        return;
    NORMAL_MODE_SHORT_RANGE_ACTION::MakeChild(normal);
    AddFarBand<NORMAL_MODE_MIDDLE_RANGE_ACTION>(normal);
    AddFarBand<NORMAL_MODE_LONG_RANGE_ACTION>(normal);
}

}  // namespace

#define QM_OUSE_MAKE_CHILD(NAME) \
    NAME* NAME::MakeChild(Act::CompositeBehaviorNode* parent) { return Add<NAME>(parent); }
QM_OUSE_MAKE_CHILD(DAMAGE_REACTION_L)
QM_OUSE_MAKE_CHILD(MOVE_SLIDE)
QM_OUSE_MAKE_CHILD(MOVE_TO_TARGET)
QM_OUSE_MAKE_CHILD(SUMMON_ISAME)
QM_OUSE_MAKE_CHILD(SUMMON_ZANNEI)
#undef QM_OUSE_MAKE_CHILD

NORMAL_MODE_SHORT_RANGE_ACTION* NORMAL_MODE_SHORT_RANGE_ACTION::MakeChild(Act::CompositeBehaviorNode* parent)
{
    auto* band = Add<NORMAL_MODE_SHORT_RANGE_ACTION>(parent);
    if (band == nullptr)
        return nullptr;
    band->SetRole(kGrapple, Add<STAND_GRAPPLE>(band, kBuildGrappleWeight));
    band->SetRole(kSlide, Add<MOVE_SLIDE>(band, kBuildSlideWeight));
    band->SetRole(kBackWarp, Add<MOVE_BACK_WARP>(band, kBuildBackWarpWeight));
    return band;
}

EVENT_MODE* EVENT_MODE::Create(qmgl::IMemoryAllocator* allocator)
{
    auto* event = Act::NewBehaviorNodeIn<EVENT_MODE>(allocator);
    if (event == nullptr) {
        CountDroppedNode();
        return nullptr;
    }
    Add<CHECK_EVENT_BEGIN>(event);
    Add<GRASP>(event);
    Add<INIT_RETURN_MODE>(event);
    Add<CHECK_EVENT_END>(event);
    return event;
}

void BuildRootTree(Root* root)
{
    if (root == nullptr)
        return;
    root->Reserve(kOuseRootChildren);
    // PushChild destroys a child it has no room for.
    if (EVENT_MODE* event = EVENT_MODE::Create(Act::GetBehaviorNodeAllocator()); event != nullptr && !root->PushChild(event))
        CountDroppedNode();
    Add<CHECK_STATUS>(root);
    Add<MORROW_REACTION>(root);
    Add<DEAD_REACTION>(root);
    DAMAGE_REACTION_L::MakeChild(root);
    AddDamageReactions(root);
    Add<WARP_TRANSITION>(root);
    Add<SAFE_WARP>(root);
    if (auto* turn = Add<MOVE_TURN>(root)) {
        Add<TURN_LEFT>(turn);
        Add<TURN_RIGHT>(turn);
    }
    AddNormalMode(root);
    Add<STAND>(root);
}

void BuildPadTree(PadControl* pad) { GroupD::BuildPadTreeOf<DAMAGE_REACTION_L, PAD_CONTROL>(pad); }

Character::ActMacroDataBehavior* BuildBehavior(void* memory)
{
    using Nodes = GroupD::KindNodes<Root, OUSE_MoveBehavior::Root, Initialize, PadControl, &BuildRootTree, &BuildPadTree>;
    return GroupD::BuildKind<Nodes>(memory, GroupD::Kind::kOuse);
}

}  // namespace CharacterAct::OUSE_ComBehavior
