#include "effect/effect_manager.h"
#include "effect/kinds/torch_control_objects.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "effect/data/effect_data_resource.h"
#include "effect/effect_kinds.h"
#include "effect/frame/effect_kind_tally.h"
#include "effect_test_fixture.h"
#include "support/engine_context_scope.h"
#include "support/name_table_writer.h"
#include "support/package_writer.h"

namespace {

using effecttest::Log;
using effecttest::NamePackage;
using effecttest::Script;
using Effect::EffectDataResource;
using Effect::Manager;

class EffectManagerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        Log().clear();
        Script() = {};
        for (int32_t kind = 0; kind < Manager::kCreatorCount; ++kind)
            m_saved[kind] = m_manager.SetCreator(kind, &effecttest::CreateFake);
        Manager::SetNextHandle(0);
    }
    // The fake's script is the whole program's: a refusal left set would
    // refuse the next suite's objects too.
    void TearDown() override
    {
        m_manager.Clear();
        Manager::SetNextHandle(0);
        Script() = {};
    }

    Manager m_manager;
    Effect::Creator m_saved[Manager::kCreatorCount] = {};
    EffectDataResource m_data{"RES:/effect/ab.c.gepk", nullptr};
    EffectDataResource m_other{"RES:/effect/zz.gepk", nullptr};
};

TEST_F(EffectManagerTest, HandlesCountUpOnlyOnSuccessAndWrapBeforeMinusTwo)
{
    ASSERT_TRUE(m_manager.RegisterEffectData(3, &m_data, 0));
    Manager::SetNextHandle(0xFFFFFFFDu);
    EXPECT_EQ(m_manager.CreateEffect(3, nullptr, 0, 0, 0), static_cast<int32_t>(0xFFFFFFFDu));
    EXPECT_EQ(Manager::GetNextHandle(), 0u);
    EXPECT_EQ(m_manager.CreateEffect(3, nullptr, 0, 0, 0), 0);

    // Each refusal gives -1 and keeps the counter.
    struct Row {
        const char* what;
        int32_t slot;
        int32_t kind;
        bool refuse;
        bool disabled;
    };
    const Row rows[] = {
        {"empty slot", 4, 0, false, false},
        {"refused Initialize", 3, 0, true, false},
        {"disabled manager", 3, 0, false, true},
        // Mended: a kind past the table used to index past the creators.
        {"kind 87", 3, 87, false, false},
        {"kind -1", 3, -1, false, false},
        {"slot 141", 141, 0, false, false},
    };
    for (const Row& row : rows) {
        Script().refuse = row.refuse;
        m_manager.SetEnabled(!row.disabled);
        EXPECT_EQ(m_manager.CreateEffect(row.slot, nullptr, row.kind, 0, 0), -1) << row.what;
        EXPECT_EQ(Manager::GetNextHandle(), 1u) << row.what;
    }
    m_manager.SetEnabled(true);
    EXPECT_EQ(m_manager.GetLiveCount(), 2);
    // A refused object is not kept.
    EXPECT_EQ(std::count(Log().begin(), Log().end(), "free 1"), 1);
}

// The run's tally of started kinds counts the objects the manager keeps, by
// their kind, and none of the refusals.
TEST_F(EffectManagerTest, StartedKindsCountOnlyTheObjectsKept)
{
    ASSERT_TRUE(m_manager.RegisterEffectData(3, &m_data, 0));
    Effect::ResetStartedKinds();
    EXPECT_NE(m_manager.CreateEffect(3, nullptr, Effect::kGhostBlur, 0, 0), -1);
    EXPECT_NE(m_manager.CreateEffect(3, nullptr, Effect::kGhostBlur, 0, 0), -1);
    EXPECT_NE(m_manager.CreateEffect(3, nullptr, Effect::kTorikoCommon, 0, 0), -1);
    EXPECT_EQ(m_manager.CreateEffect(4, nullptr, Effect::kBossBubble, 0, 0), -1);  // an empty slot
    Script().refuse = true;
    EXPECT_EQ(m_manager.CreateEffect(3, nullptr, Effect::kHakamoriTorch, 0, 0), -1);
    EXPECT_EQ(m_manager.CreateEffect(3, nullptr, Effect::kKindCount, 0, 0), -1);
    EXPECT_EQ(Effect::GetStartedKindCount(Effect::kGhostBlur), 2u);
    EXPECT_EQ(Effect::GetStartedKindCount(Effect::kTorikoCommon), 1u);
    EXPECT_EQ(Effect::GetStartedKindCount(Effect::kBossBubble), 0u);
    EXPECT_EQ(Effect::GetStartedKindCount(Effect::kHakamoriTorch), 0u);
    EXPECT_EQ(Effect::GetStartedKindCount(Effect::kKindCount), 0u);
    Effect::ResetStartedKinds();
}

TEST_F(EffectManagerTest, OperationsOnMinusOneAndUnknownHandles)
{
    EXPECT_TRUE(m_manager.IsEffectFinished(-1));
    EXPECT_TRUE(m_manager.IsEffectFinished(7)) << "no effect lives";
    m_manager.RegisterEffectData(0, &m_data, 0);
    const int32_t handle = m_manager.CreateEffect(0, nullptr, 0, 0, 0);
    m_manager.DestroyEffect(-1);
    m_manager.StopEffect(-1, 1.0f);
    m_manager.SetEffectVisible(-1, false);
    EXPECT_TRUE(Log().empty());
    EXPECT_TRUE(m_manager.IsEffectFinished(-1));
    // The character effect list relies on this: a handle no longer listed is
    // not finished while any effect lives.
    EXPECT_FALSE(m_manager.IsEffectFinished(handle + 1));
    EXPECT_FALSE(m_manager.IsEffectFinished(handle));
    m_manager.StopEffect(handle, 0.5f);
    EXPECT_TRUE(m_manager.IsEffectFinished(handle));
    EXPECT_TRUE(m_manager.FindEffect(handle));
    m_manager.SetEffectParam(handle, nullptr);
    m_manager.SetEffectVisible(handle, false);
    m_manager.DestroyEffect(handle);
    EXPECT_FALSE(m_manager.FindEffect(handle));
    EXPECT_EQ(Log(), (std::vector<std::string>{"stop 0.500000 0", "param 0", "hide 0", "kill 0", "free 0"}));
}

TEST_F(EffectManagerTest, SharedSlotsLiveInSetZeroButCountInTheCallersSet)
{
    EXPECT_FALSE(m_manager.RegisterEffectData(5, nullptr, 0));
    EXPECT_EQ(m_manager.GetEffectDataUseCount(5, 0), 0);

    ASSERT_TRUE(m_manager.RegisterEffectData(5, &m_data, 2));
    EXPECT_EQ(m_manager.GetEffectData(5, 0), &m_data);
    EXPECT_EQ(m_manager.GetEffectData(5, 1), &m_data);
    EXPECT_EQ(m_manager.GetEffectDataUseCount(5, 0), 0);
    EXPECT_EQ(m_manager.GetEffectDataUseCount(5, 2), 1);
    m_manager.ReleaseEffectData(5, 2);
    EXPECT_EQ(m_manager.GetEffectData(5, 0), nullptr);

    // Per-set slots keep one package per set.
    m_manager.RegisterEffectData(120, &m_data, 1);
    m_manager.RegisterEffectData(120, &m_other, 2);
    EXPECT_EQ(m_manager.GetEffectData(120, 1), &m_data);
    EXPECT_EQ(m_manager.GetEffectData(120, 2), &m_other);
    EXPECT_EQ(m_manager.GetEffectData(120, 0), nullptr);
    m_manager.ReleaseEffectData(120, 1);
    m_manager.ReleaseEffectData(120, 1);
    EXPECT_EQ(m_manager.GetEffectDataUseCount(120, 1), 0) << "never below 0";
    m_manager.ReleaseEffectData(120, 2);

    // Once: old data stays while counted.
    EXPECT_TRUE(m_manager.RegisterEffectDataOnce(0, &m_data, 0));
    EXPECT_TRUE(m_manager.RegisterEffectDataOnce(0, &m_other, 0));
    EXPECT_EQ(m_manager.GetEffectData(0, 0), &m_data);
    EXPECT_EQ(m_manager.GetEffectDataUseCount(0, 0), 1);
    EXPECT_FALSE(m_manager.RegisterEffectDataOnce(0, nullptr, 0));
    m_manager.ReleaseEffectData(0, 0);
    EXPECT_EQ(m_manager.GetEffectData(0, 0), nullptr);
}

TEST_F(EffectManagerTest, FileNamesAreCutAtTheLastSlashAndTheFirstDot)
{
    EffectDataResource bare{"noslash.gepk", nullptr};
    m_manager.RegisterEffectData(2, &bare, 0);
    m_manager.RegisterEffectData(7, &m_other, 0);
    m_manager.RegisterEffectData(9, &m_data, 0);
    EXPECT_EQ(m_manager.FindDataSlotByFileName("xx_ab_yy", 0), 9);
    EXPECT_EQ(m_manager.FindDataSlotByFileName("zz_fire", 0), 7);
    EXPECT_EQ(m_manager.FindDataSlotByFileName("noslash", 0), -1) << "a path without a slash is skipped";
    EXPECT_EQ(m_manager.FindDataSlotByFileName("ab.c", 0), 9);
    EXPECT_EQ(m_manager.FindDataSlotByFileName("a_b", 0), -1);

    // Mended: a path filling the whole buffer without its terminator is read
    // up to its 1,024th character, not past the buffer.
    EffectDataResource full{"RES:/x", nullptr};
    std::memset(full.path, 'q', sizeof(full.path));
    std::memcpy(full.path, "RES:/", 5);
    m_manager.RegisterEffectData(11, &full, 0);
    const std::string name(Manager::kMaxPathLength - 5, 'q');
    EXPECT_EQ(m_manager.FindDataSlotByFileName(name.c_str(), 0), 11);
    EXPECT_EQ(m_manager.FindDataSlotByFileName((name + "q").c_str(), 0), 11);
    EXPECT_EQ(m_manager.FindDataSlotByFileName(name.substr(1).c_str(), 0), -1);
}

TEST_F(EffectManagerTest, CreationByNameChoosesSlotAndIndex)
{
    NamePackage(m_data, {"ab_one", "ab_two"});
    NamePackage(m_other, {"zz_x", "ab_three"});
    EffectDataResource typeSlot{"RES:/chr/099_fx.gepk", nullptr};
    EffectDataResource alternative{"RES:/chr/140_fx.gepk", nullptr};
    NamePackage(typeSlot, {"099_fx_a"});
    NamePackage(alternative, {"q", "099_fx_a"});
    m_manager.RegisterEffectData(9, &m_data, 0);
    m_manager.RegisterEffectData(12, &m_other, 0);
    m_manager.RegisterEffectData(99, &typeSlot, 1);
    m_manager.RegisterEffectData(140, &alternative, 1);

    struct Row {
        const char* name;
        uint8_t flag;
        int32_t id;
        const EffectDataResource* data;  // null: refused
        int32_t index;
    };
    const Row rows[] = {
        {"ab_two", 0, 0xFFFF, &m_data, 1},
        // The file name chooses slot 9, which lacks the name: all slots are searched.
        {"ab_three", 0, 0xFFFF, &m_other, 1},
        {"zz_x", 0, 0xFFFF, &m_other, 0},
        {"099_fx_a", 0, 591, &typeSlot, 0},
        {"099_fx_a", 1, 0xFFFF, &typeSlot, 0},
        {"099_fx_a", 1, 591, &alternative, 1},
        {"nowhere", 0, 0xFFFF, nullptr, -1},
    };
    for (const Row& row : rows) {
        Log().clear();
        const int32_t handle = m_manager.CreateEffectByFileName(nullptr, row.name, 6, 1, row.flag, row.id);
        SCOPED_TRACE(row.name);
        if (row.data == nullptr) {
            EXPECT_EQ(handle, -1);
            continue;
        }
        ASSERT_NE(handle, -1);
        ASSERT_TRUE(m_manager.FindEffect(handle));
        m_manager.DestroyEffect(handle);
    }
    // The chosen slot and index reach the creator.
    m_manager.SetCreator(6, [](int32_t index, int32_t handle, const void*, int32_t) -> Effect::ControlObject* {
        Log().push_back("index " + std::to_string(index));
        return effecttest::CreateFake(index, handle, nullptr, 6);
    });
    for (const Row& row : rows) {
        if (row.data == nullptr)
            continue;
        Log().clear();
        m_manager.CreateEffectByFileName(nullptr, row.name, 6, 1, row.flag, row.id);
        EXPECT_EQ(Log().front(), "index " + std::to_string(row.index)) << row.name;
    }
    // An empty slot 140 refuses.
    m_manager.ReleaseEffectData(140, 1);
    EXPECT_EQ(m_manager.CreateEffectByFileName(nullptr, "099_fx_a", 6, 1, 1, 591), -1);

    int32_t slot = -5;
    int32_t index = -5;
    EXPECT_FALSE(m_manager.FindEffectByName("nowhere", 0, &slot, &index));
    EXPECT_EQ(slot, -5);
    EXPECT_TRUE(m_manager.FindEffectByName("ab_three", 0, &slot, &index));
    EXPECT_EQ(slot, 12);
    EXPECT_EQ(index, 1);
}

// A kind left out of the creator table could never be created.
TEST(EffectCreatorsTest, EveryKindHasItsCreatorAndNoOtherNumberHasOne)
{
    for (int32_t kind = 0; kind < Effect::kKindCount; ++kind)
        EXPECT_NE(Effect::GetDefaultCreator(kind), nullptr) << "kind " << kind;
    EXPECT_EQ(Effect::GetDefaultCreator(-1), nullptr);
    EXPECT_EQ(Effect::GetDefaultCreator(Effect::kKindCount), nullptr);
}

TEST(EffectScriptTableTest, FiveNamesGiveTheirSlotAndKind)
{
    struct Row {
        const char* name;
        int32_t slot;
        int32_t kind;
    };
    const Row rows[] = {
        {"COMMON.HAKAMORI_FIREBALL:FLYING", 0, 56}, {"COMMON.MUSUBIME_SPIRIT:FLYING", 0, 57},
        {"HAKAMORI.FIREBALL_FIRE:FLYING", 106, 72}, {"COMMON.KAGOME_HAIRBALL:FLYING", 0, 59},
        {"COMMON.TADASUME_SPIRIT:FLYING", 0, 58},
    };
    for (const Row& row : rows) {
        int32_t slot = -1;
        int32_t kind = -1;
        ASSERT_TRUE(Effect::FindScriptEffect(row.name, &slot, &kind)) << row.name;
        EXPECT_EQ(slot, row.slot) << row.name;
        EXPECT_EQ(kind, row.kind) << row.name;
    }
    int32_t slot = -1;
    int32_t kind = -1;
    EXPECT_FALSE(Effect::FindScriptEffect("COMMON.HAKAMORI_FIREBALL:FLYIN", &slot, &kind));
    EXPECT_FALSE(Effect::FindScriptEffect("", &slot, &kind));
    EXPECT_EQ(Effect::CreateScriptEffect("OTHER", Effect::ItemReference{}), -1);
}

TEST_F(EffectManagerTest, APausedStepNeitherAdvancesNorRemoves)
{
    m_manager.RegisterEffectData(0, &m_data, 0);
    const int32_t handle = m_manager.CreateEffect(0, nullptr, 0, 0, 0);
    m_manager.StopEffect(handle, -1.0f);
    Log().clear();
    m_manager.PostUpdate(0.0f);
    m_manager.EndFrame();
    EXPECT_TRUE(Log().empty());
    EXPECT_TRUE(m_manager.FindEffect(handle));
}

TEST_F(EffectManagerTest, TheUpdateWalkFreesFinishedObjectsAndUpdatesTheirSuccessors)
{
    m_manager.RegisterEffectData(0, &m_data, 0);
    for (int i = 0; i < 3; ++i)
        m_manager.CreateEffect(0, nullptr, 0, 0, 0);
    m_manager.StopEffect(1, -1.0f);
    Log().clear();
    Graphics::RenderFrame* frame = nullptr;
    m_manager.PostUpdate(1.0f / 30.0f);
    m_manager.PostQueueDraw(frame);
    m_manager.EndFrame();
    EXPECT_EQ(Log(), (std::vector<std::string>{"update 0", "kill 1", "update 2", "free 1", "draw 0", "draw 2"}));
    EXPECT_FALSE(m_manager.FindEffect(1));

    // Objects that finish after the update still queue, in list order.
    Script().finishAfter = 2;
    Log().clear();
    m_manager.PostUpdate(1.0f / 30.0f);
    m_manager.PostQueueDraw(frame);
    m_manager.EndFrame();
    EXPECT_EQ(Log(), (std::vector<std::string>{"update 0", "update 2", "draw 0", "draw 2"}));
    Log().clear();
    m_manager.PostUpdate(1.0f / 30.0f);
    EXPECT_EQ(m_manager.GetLiveCount(), 0);
    EXPECT_TRUE(m_manager.IsEffectFinished(0));

    // A disabled manager walks nothing.
    m_manager.CreateEffect(0, nullptr, 0, 0, 0);
    m_manager.SetEnabled(false);
    Log().clear();
    m_manager.PostUpdate(1.0f);
    m_manager.PostQueueDraw(frame);
    EXPECT_TRUE(Log().empty());
    m_manager.SetEnabled(true);
}

// An object that destroys its successor and creates an effect from inside
// the walk (as control objects do through the manager).
class MeddlingObject final : public Effect::ControlObject {
public:
    using ControlObject::ControlObject;
    bool IsFinished() override { return false; }
    bool Initialize(EffectDataResource*, const void*) override { return true; }
    void Update(float) override
    {
        Manager* manager = owner;
        manager->DestroyEffect(handle + 1);
        created = manager->CreateEffect(0, nullptr, 1, 0, 0);
        finishedAnswer = manager->IsEffectFinished(handle + 1);
    }
    static Manager* owner;
    int32_t created = -1;
    bool finishedAnswer = false;
};
Manager* MeddlingObject::owner = nullptr;

TEST_F(EffectManagerTest, ADestroyDuringTheWalkFreesAfterIt)
{
    MeddlingObject::owner = &m_manager;
    m_manager.SetCreator(0, [](int32_t index, int32_t handle, const void*, int32_t) -> Effect::ControlObject* {
        return Effect::MakeControlObject<MeddlingObject>(0, index, handle);
    });
    m_manager.RegisterEffectData(0, &m_data, 0);
    const int32_t meddler = m_manager.CreateEffect(0, nullptr, 0, 0, 0);
    const int32_t victim = m_manager.CreateEffect(0, nullptr, 1, 0, 0);
    Log().clear();
    m_manager.PostUpdate(0.1f);
    // The victim was killed, skipped by the walk and freed after it; the
    // effect made inside the walk joined the list behind it.
    EXPECT_EQ(Log(), (std::vector<std::string>{"kill 1", "update 2", "free 1"}));
    EXPECT_TRUE(m_manager.FindEffect(meddler));
    EXPECT_FALSE(m_manager.FindEffect(victim));
    EXPECT_EQ(m_manager.GetLiveCount(), 2);
}

TEST_F(EffectManagerTest, StopByKindAndTheFlashLightOfCutscenes)
{
    m_manager.SetCreator(Effect::kRtmFlashLight, m_saved[Effect::kRtmFlashLight]);
    m_manager.SetCreator(Effect::kFlashLight, m_saved[Effect::kFlashLight]);
    Effect::ControlObject* object = Effect::GetDefaultCreator(Effect::kRtmFlashLight)(3, 77, nullptr, 29);
    ASSERT_NE(object, nullptr);
    EXPECT_EQ(object->kind, Effect::kFlashLight);
    EXPECT_EQ(object->effectIndex, 29);
    Effect::FreeControlObject(object);

    // The fakes keep the kind they are made with.
    m_manager.SetCreator(Effect::kRtmFlashLight, [](int32_t, int32_t handle, const void*, int32_t) {
        return Effect::MakeControlObject<effecttest::FakeControlObject>(Effect::kFlashLight, Effect::kRtmFlashLight,
                                                                        handle);
    });
    m_manager.RegisterEffectData(0, &m_data, 0);
    const int32_t flash = m_manager.CreateEffect(0, nullptr, Effect::kRtmFlashLight, 0, 0);
    m_manager.StopEffectsOfKind(Effect::kRtmFlashLight);
    EXPECT_FALSE(m_manager.IsEffectFinished(flash));
    m_manager.StopEffectsOfKind(Effect::kFlashLight);
    EXPECT_TRUE(m_manager.IsEffectFinished(flash));
}

TEST_F(EffectManagerTest, ClearDestroysEveryObject)
{
    m_manager.RegisterEffectData(0, &m_data, 0);
    m_manager.CreateEffect(0, nullptr, 0, 0, 0);
    m_manager.CreateEffect(0, nullptr, 0, 0, 0);
    Log().clear();
    m_manager.Clear();
    EXPECT_EQ(Log(), (std::vector<std::string>{"kill 0", "free 0", "kill 1", "free 1"}));
    EXPECT_EQ(m_manager.GetLiveCount(), 0);
    EXPECT_EQ(m_manager.GetEffectData(0, 0), &m_data) << "slots stay";
}

}  // namespace
