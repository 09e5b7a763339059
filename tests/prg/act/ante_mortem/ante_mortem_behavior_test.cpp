#include "act/ante_mortem/ante_mortem_behavior.h"

#include <gtest/gtest.h>

#include <string>
#include <typeinfo>
#include <vector>

#include "act/ante_mortem/ante_mortem_names.h"
#include "act/ante_mortem/ante_mortem_nodes.h"
#include "act/sleep/sleep_names.h"
#include "act/sleep/sleep_nodes.h"
#include "qmx/math/random.h"
#include "support/act/story_actor_rig.h"

namespace {

namespace Am = CharacterAct::ANTE_MORTEM_ComBehavior;
namespace AmMove = CharacterAct::ANTE_MORTEM_MoveBehavior;
namespace Sl = CharacterAct::SLEEP_ComBehavior;
namespace SlMove = CharacterAct::SLEEP_MoveBehavior;
namespace Keys = Act::Keys;

class AnteMortemBehaviorTest : public testsupport::StoryActorRigTest {
protected:
    static std::vector<const std::type_info*> ChildTypes(Act::BehaviorNode* node)
    {
        std::vector<const std::type_info*> types;
        auto* composite = dynamic_cast<Act::CompositeBehaviorNode*>(node);
        for (int32_t i = 0; composite != nullptr && i < composite->GetChildCount(); ++i)
            types.push_back(&typeid(*composite->GetChild(i)));
        return types;
    }
    std::vector<int32_t> ActTable() const { return {host->actTable.first, host->actTable.end}; }
};

TEST_F(AnteMortemBehaviorTest, GroupATypesGetTheirTreesAndActTables)
{
    std::vector<int32_t> anteMortemTable = {0, 1, 2, 3, 4, 5};
    for (int32_t move = 7; move <= 20; ++move)
        anteMortemTable.push_back(move);  // movement act 6 is never reached
    const std::vector<int32_t> sleepTable = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9};
    struct Case {
        int32_t type;
        bool anteMortem;
    };
    const Case cases[] = {{11, true}, {12, true}, {13, true}, {15, true}, {16, true},
                          {19, false}, {20, false}, {21, false}, {22, false}, {23, false}};
    uint16_t id = kActorId;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        Character::CharacterObject* character = MakeActor(c.type, ++id);
        ASSERT_TRUE(CharacterAct::CreateBehaviorForType(c.type, character));
        host = static_cast<Character::ActMacroDataBehavior*>(character->behavior);
        ASSERT_NE(host, nullptr);
        ASSERT_NE(host->comRoot, nullptr);
        ASSERT_NE(host->moveRoot, nullptr);
        ASSERT_NE(host->initializeRoot, nullptr);
        ASSERT_NE(host->padControlRoot, nullptr);
        EXPECT_EQ(host->decideModes.GetCount(), 0u);
        EXPECT_EQ(host->moveModes.GetCount(), 0u);
        if (c.anteMortem) {
            EXPECT_EQ(typeid(*host->comRoot), typeid(Am::Root));
            EXPECT_EQ(ChildTypes(host->comRoot), (std::vector<const std::type_info*>{
                                                     &typeid(Am::EVENT), &typeid(Am::CHECK_STATUS), &typeid(Am::STAND)}));
            EXPECT_EQ(typeid(*host->moveRoot), typeid(AmMove::Root));
            EXPECT_EQ(typeid(*host->initializeRoot), typeid(Am::Initialize));
            EXPECT_EQ(typeid(*host->padControlRoot), typeid(Am::PadControl));
            EXPECT_EQ(ChildTypes(host->padControlRoot), (std::vector<const std::type_info*>{&typeid(Am::PAD_CONTROL)}));
            EXPECT_EQ(ActTable(), anteMortemTable);
            EXPECT_EQ(host->macros.GetCount(), static_cast<uint64_t>(Am::kAnteMortemMacroCount));
        } else {
            EXPECT_EQ(typeid(*host->comRoot), typeid(Sl::Root));
            EXPECT_EQ(ChildTypes(host->comRoot), (std::vector<const std::type_info*>{
                                                     &typeid(Sl::EVENT), &typeid(Sl::CHECK_STATUS), &typeid(Sl::STAND)}));
            EXPECT_EQ(typeid(*host->moveRoot), typeid(SlMove::Root));
            EXPECT_EQ(typeid(*host->initializeRoot), typeid(Sl::Initialize));
            EXPECT_EQ(ChildTypes(host->padControlRoot), (std::vector<const std::type_info*>{&typeid(Sl::PAD_CONTROL)}));
            EXPECT_EQ(ActTable(), sleepTable);
            EXPECT_EQ(host->macros.GetCount(), static_cast<uint64_t>(Sl::kSleepMacroCount));
        }
    }
    // The two behaviours' classes are their own.
    EXPECT_NE(typeid(Am::STAND), typeid(Sl::STAND));
    EXPECT_NE(typeid(Am::Root), typeid(Am::PadControl));
}

TEST_F(AnteMortemBehaviorTest, EveryMacroNameIsAGlobalMacro)
{
    MakeStoryActor(12);
    for (int32_t m = 0; m < Am::kAnteMortemMacroCount; ++m) {
        SCOPED_TRACE(m);
        const int32_t id = Character::ActNameList::ToGlobal(host->macros, m);
        EXPECT_GE(id, 0);
        EXPECT_EQ(Character::ActNameList::ToLocal(host->macros, id), m);
    }
}

TEST_F(AnteMortemBehaviorTest, AFreshBehaviourStandsTwoSecondsThenRenewsTheStand)
{
    MakeStoryActor(12);
    // Installation: act 0 for 2 s, and one Move (stand mode).
    EXPECT_EQ(Board().FindInt(Keys::CurrentAct), 0);
    EXPECT_EQ(Board().FindFloat(Keys::ActTimer), 2.0f);
    EXPECT_EQ(Board().FindInt(Keys::StepCounter), 0);
    EXPECT_EQ(Board().FindInt(Keys::IdleCounter), 0);
    EXPECT_EQ(Moves().mode, 13);
    EXPECT_EQ(Moves().maximumSpeed, 500.0f);
    EXPECT_EQ(RequestedMotion(), -1) << "motion 0 already plays";

    Step(1.5f);
    EXPECT_EQ(Board().FindInt(Keys::NextAct), 0);
    EXPECT_FLOAT_EQ(Board().FindFloat(Keys::ActTimer), 0.5f) << "CHECK_STATUS keeps the act";

    Board().GetInt(Keys::StepCounter) = 4;
    qmx::math::SetRandomSeed(77);
    const float draw = qmx::math::RandomFloat();
    qmx::math::SetRandomSeed(77);
    Step(0.5f);
    EXPECT_EQ(Board().FindInt(Keys::NextAct), 0);
    EXPECT_EQ(Board().FindFloat(Keys::ActTimer), 1.0f + draw) << "STAND: 1 s plus a draw";
    EXPECT_EQ(Board().FindInt(Keys::StepCounter), 0);
}

TEST_F(AnteMortemBehaviorTest, ADecidingNodeLeftOutLeavesTheRestOfTheTree)
{
    ASSERT_TRUE(motions.Ready());
    actor = MakeActor(12, kActorId);
    behaviorArena.FailNext(1);  // EVENT, the first node from the behaviour arena
    ASSERT_TRUE(CharacterAct::CreateBehaviorForType(12, actor));
    host = static_cast<Character::ActMacroDataBehavior*>(actor->behavior);
    EXPECT_EQ(ChildTypes(host->comRoot),
              (std::vector<const std::type_info*>{&typeid(Am::CHECK_STATUS), &typeid(Am::STAND)}));
    EXPECT_EQ(ChildTypes(host->padControlRoot), (std::vector<const std::type_info*>{&typeid(Am::PAD_CONTROL)}));
    Step(2.0f);
    EXPECT_GE(Board().FindFloat(Keys::ActTimer), 1.0f) << "STAND still decides";
}

}  // namespace
