#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "character/character_effect_list.h"
#include "character/services/character_effect_services.h"
#include "character/character_manager.h"
#include "effect/effect_manager.h"
#include "support/arena_scope.h"
#include "support/effect/effect_manager_rig.h"

namespace {

using Character::CharacterEffectList;
using Character::CharacterKey;
using testsupport::EffectCall;
using EffectEntry = CharacterEffectList::Entry;

Effect::Manager& Effects()
{
    return *Effect::Manager::GetInstance();
}

const std::string kLongName = "x_bladeblur" + std::string(36, 'a');

class CharacterEffectListTest : public ::testing::Test {
protected:
    testsupport::EffectManagerRig m_effects{true, {"ghost_mask_01", "arm_HM_glow", "sword_bladeblur", "hand_glow", kLongName}};

    static CharacterKey Key()
    {
        CharacterKey key;
        key.type = 12;
        key.category = 1;
        key.id = 3;
        return key;
    }
    static std::vector<uint32_t> Numbers(const CharacterEffectList& list)
    {
        std::vector<uint32_t> numbers;
        for (const EffectEntry& entry : list.GetEntries())
            numbers.push_back(entry.number);
        return numbers;
    }
};

TEST_F(CharacterEffectListTest, ConstructionAndTheStartCallCarryTheListAndItsSet)
{
    CharacterEffectList list(Key(), 5);
    EXPECT_EQ(list.GetOwnerType(), 12);
    EXPECT_EQ(list.GetOwnerId(), 3);
    EXPECT_EQ(list.GetValue(), -1);
    EXPECT_EQ(list.GetNamedParameter(), 65535);
    EXPECT_EQ(list.GetNamedFlag(), 0);
    const int32_t handle = list.Start(7, 40, CharacterEffectList::kEndNever);
    ASSERT_NE(handle, -1);
    ASSERT_EQ(m_effects.Calls().size(), 1u);
    const EffectCall& call = m_effects.Calls()[0];
    EXPECT_EQ(call.kind, EffectCall::kCreate);
    EXPECT_EQ(call.data, m_effects.Data(7));
    EXPECT_EQ(call.attach, &list);
    EXPECT_EQ(call.number, 40);
    EXPECT_EQ(call.effectIndex, 0);
    const EffectEntry& entry = list.GetEntries()[0];
    EXPECT_EQ(entry.handle, handle);
    EXPECT_FLOAT_EQ(entry.frames[0], 0.0f);
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(entry.motions[i], -1);
        if (i > 0) {
            EXPECT_FLOAT_EQ(entry.frames[i], -1.0f);
        }
    }
    EXPECT_EQ(entry.name[0], '\0');
}

TEST_F(CharacterEffectListTest, EndModeTable)
{
    // Each row: an entry, then (motion, frame, ends).
    struct Probe {
        int32_t motion;
        float frame;
        bool ends;
    };
    struct Row {
        const char* what;
        int32_t mode;
        std::vector<int32_t> motions;
        std::vector<float> frames;
        std::vector<Probe> probes;
    };
    const Row rows[] = {
        {"mode 0 without a motion ends at once", 0, {}, {0.0f}, {{0, 0.0f, true}, {-1, -5.0f, true}}},
        {"mode 0 on motion 4 until frame 10", 0, {4}, {10.0f}, {{4, 9.9f, false}, {4, 10.0f, true}, {3, 0.0f, true}}},
        {"mode 1 ends on motion 4 at frame 10", 1, {4}, {10.0f}, {{3, 50.0f, false}, {4, 9.0f, false}, {4, 10.0f, true}}},
        {"mode 1 without a motion never ends", 1, {}, {0.0f}, {{-1, 5.0f, false}}},
        {"mode 2 ends off motions 5 and 7", 2, {5, 7}, {}, {{5, 0.0f, false}, {7, 99.0f, false}, {6, 0.0f, true}, {-1, 0.0f, true}}},
        {"mode 3 with motions (5, 7) and frames (-1, 20)", 3, {5, 7}, {-1.0f, 20.0f},
         {{5, 0.0f, true}, {7, 19.9f, false}, {7, 20.0f, true}, {6, 100.0f, false}}},
        {"mode 4 never", 4, {5}, {0.0f}, {{5, 100.0f, false}, {0, 0.0f, false}}},
        {"an unknown mode ends", 9, {5}, {}, {{5, 0.0f, true}}},
    };
    for (const Row& row : rows) {
        EffectEntry entry;
        entry.endMode = row.mode;
        for (size_t i = 0; i < row.motions.size(); ++i)
            entry.motions[i] = row.motions[i];
        for (size_t i = 0; i < row.frames.size(); ++i)
            entry.frames[i] = row.frames[i];
        for (const Probe& probe : row.probes)
            EXPECT_EQ(CharacterEffectList::EndsAt(entry, probe.motion, probe.frame), probe.ends)
                << row.what << ": motion " << probe.motion << " frame " << probe.frame;
    }
}

TEST_F(CharacterEffectListTest, UpdateStopsEndedEntriesAndKeepsTheOrder)
{
    CharacterEffectList list(Key(), 0);
    list.Start(0, 10, CharacterEffectList::kEndNever);
    EffectEntry* trail = list.StartWithMotions(0, 11, CharacterEffectList::kEndOnMotionsAtFrame, 5, 7, -1);
    trail->frames[1] = 20.0f;
    const int32_t trailHandle = trail->handle;
    list.Start(0, 12, CharacterEffectList::kEndNever);
    list.StartUntilFrame(0, 13, CharacterEffectList::kEndAtFrame, 7, 30.0f);

    list.UpdateAt(7, 19.0f);
    EXPECT_EQ(Numbers(list), (std::vector<uint32_t>{10, 11, 12, 13}));
    list.UpdateAt(7, 20.0f);
    EXPECT_EQ(Numbers(list), (std::vector<uint32_t>{10, 12, 13}));
    const EffectCall& stop = m_effects.Calls().back();
    EXPECT_EQ(stop.kind, EffectCall::kStop);
    EXPECT_EQ(stop.handle, trailHandle);
    EXPECT_FLOAT_EQ(stop.stopTime, -1.0f);
    EXPECT_FALSE(m_effects.IsLive(trailHandle));

    // A finished effect goes, whatever its end mode.
    m_effects.MarkFinished(list.GetEntries()[1].handle);
    list.UpdateAt(0, 0.0f);
    EXPECT_EQ(Numbers(list), (std::vector<uint32_t>{10, 13}));
    list.UpdateAt(7, 30.0f);
    EXPECT_EQ(Numbers(list), (std::vector<uint32_t>{10}));
}

TEST_F(CharacterEffectListTest, ModeZeroWithoutAMotionEndsAtTheFirstUpdate)
{
    CharacterEffectList list(Key(), 0);
    list.Start(0, 10, CharacterEffectList::kEndOffMotionOrAtFrame);
    list.Start(0, 11, CharacterEffectList::kEndNever);
    list.UpdateAt(-1, 0.0f);
    EXPECT_EQ(Numbers(list), (std::vector<uint32_t>{11}));
}

TEST_F(CharacterEffectListTest, UniqueStartsAndRestart)
{
    CharacterEffectList list(Key(), 0);
    EXPECT_NE(list.Start(0, 10, CharacterEffectList::kEndNever), -1);
    EXPECT_EQ(list.Start(0, 10, CharacterEffectList::kEndNever), -1);
    EXPECT_EQ(list.StartUntilFrameUnique(0, 10, 1, 3, 4.0f), -1);
    EXPECT_EQ(list.GetEntries().size(), 1u);
    EXPECT_NE(list.StartAlways(0, 10, CharacterEffectList::kEndNever), -1);
    EXPECT_EQ(list.GetEntries().size(), 2u);

    EffectEntry* first = list.StartWithMotionsUnique(0, 20, 2, 1, 2, 3);
    const int32_t firstHandle = first->handle;
    EffectEntry* again = list.StartWithMotionsUnique(0, 20, 2, 4, 5, 6);
    EXPECT_EQ(again->handle, firstHandle);
    EXPECT_EQ(again->motions[0], 1);
    EXPECT_EQ(list.GetEntries().size(), 3u);
    const size_t creates = m_effects.Calls().size();

    // Restart copies the entry under a new effect, only when the number is gone.
    EffectEntry saved = *again;
    EXPECT_EQ(list.Restart(0, &saved), -1);
    EXPECT_EQ(list.Restart(0, nullptr), -1);
    EXPECT_EQ(m_effects.Calls().size(), creates);
    list.Stop(20);
    const int32_t restarted = list.Restart(3, &saved);
    ASSERT_NE(restarted, -1);
    EXPECT_NE(restarted, firstHandle);
    const EffectEntry& copy = list.GetEntries().back();
    EXPECT_EQ(copy.number, 20u);
    EXPECT_EQ(copy.endMode, 2);
    EXPECT_EQ(copy.motions[2], 3);
    EXPECT_EQ(m_effects.Calls().back().data, m_effects.Data(3));
}

TEST_F(CharacterEffectListTest, ARefusedEffectLeavesAnEntryThatTheNextUpdateRemoves)
{
    CharacterEffectList list(Key(), 0);
    m_effects.SetRefuse(true);
    EXPECT_EQ(list.Start(0, 10, CharacterEffectList::kEndNever), -1);
    m_effects.SetRefuse(false);
    ASSERT_EQ(list.GetEntries().size(), 1u);
    EXPECT_EQ(list.GetEntries()[0].handle, -1);
    EXPECT_TRUE(list.Has(10));
    list.UpdateAt(0, 0.0f);
    EXPECT_FALSE(list.Has(10));
    // Nothing was stopped for it.
    for (const EffectCall& call : m_effects.Calls())
        EXPECT_NE(call.kind, EffectCall::kStop);
}

// Without the effect manager's services nothing starts, and the entry the
// start left goes at the next update as a refused one does.
TEST_F(CharacterEffectListTest, WithoutTheEffectServicesNothingStartsAndEntriesDrop)
{
    const Character::CharacterEffectServices installed = Character::GetCharacterEffectServices();
    Character::SetCharacterEffectServices({});
    CharacterEffectList list(Key(), 0);
    EXPECT_EQ(list.Start(0, 10, CharacterEffectList::kEndNever), -1);
    EXPECT_EQ(list.AddModelEffect(&list, "hand_glow"), -1);
    list.SetAllVisible(false);
    EXPECT_EQ(list.GetEntries().size(), 2u);
    list.UpdateAt(0, 0.0f);
    EXPECT_TRUE(list.GetEntries().empty());
    Character::SetCharacterEffectServices(installed);
    EXPECT_TRUE(m_effects.Calls().empty());
}

TEST_F(CharacterEffectListTest, AnUnknownHandleCountsAsNotFinished)
{
    CharacterEffectList list(Key(), 0);
    list.Start(0, 10, CharacterEffectList::kEndNever);
    list.Start(0, 11, CharacterEffectList::kEndNever);
    // The first effect ends behind the list's back; another stays live.
    const int32_t gone = list.GetEntries()[0].handle;
    Effects().DestroyEffect(gone);
    EXPECT_FALSE(Effects().IsEffectFinished(gone));
    list.UpdateAt(0, 0.0f);
    EXPECT_EQ(Numbers(list), (std::vector<uint32_t>{10, 11}));
    // With no live effect at all every handle reads finished.
    Effects().DestroyEffect(list.GetEntries()[1].handle);
    list.UpdateAt(0, 0.0f);
    EXPECT_TRUE(list.GetEntries().empty());
}

TEST_F(CharacterEffectListTest, NamedEffectsChooseTheirKindAndBladeTrailsEndWithTheirMotion)
{
    CharacterEffectList list(Key(), 4);
    list.SetNamedFlag(1);
    list.SetNamedParameter(591);
    int attach = 0;
    list.StartNamed(&attach, "ghost_mask_01", 12);
    list.StartNamed(&attach, "arm_HM_glow", 12);
    list.StartNamed(&attach, "sword_bladeblur", 12);
    list.StartNamed(&attach, "hand_glow", 12);
    const std::vector<EffectCall>& calls = m_effects.Calls();
    ASSERT_EQ(calls.size(), 4u);
    const int32_t kinds[] = {7, 8, 6, 6};
    const char* names[] = {"ghost_mask_01", "arm_HM_glow", "sword_bladeblur", "hand_glow"};
    for (size_t i = 0; i < 4; ++i) {
        EXPECT_EQ(calls[i].kind, EffectCall::kCreate);
        EXPECT_EQ(calls[i].number, kinds[i]) << names[i];
        EXPECT_EQ(calls[i].attach, &attach);
        EXPECT_EQ(m_effects.NameOf(calls[i]), names[i]);
    }
    const std::vector<EffectEntry>& entries = list.GetEntries();
    EXPECT_EQ(entries[2].endMode, CharacterEffectList::kEndOffMotions);
    EXPECT_EQ(entries[2].motions[0], 12);
    EXPECT_EQ(entries[3].endMode, CharacterEffectList::kEndNever);
    EXPECT_EQ(entries[3].motions[0], -1);
    EXPECT_EQ(entries[0].number, 0xFFFFFFFFu);
    EXPECT_STREQ(entries[0].name, "ghost_mask_01");

    list.UpdateAt(12, 100.0f);
    EXPECT_EQ(list.GetEntries().size(), 4u);
    list.UpdateAt(13, 0.0f);
    ASSERT_EQ(list.GetEntries().size(), 3u);
    for (const EffectEntry& entry : list.GetEntries())
        EXPECT_STRNE(entry.name, "sword_bladeblur");

    list.StopByName("arm_HM_glow");
    ASSERT_EQ(list.GetEntries().size(), 2u);
    EXPECT_STREQ(list.GetEntries()[1].name, "hand_glow");
}

TEST_F(CharacterEffectListTest, AnUnterminatedNameIsReadWithinItsFieldAndCut)
{
    // A 48-byte field with no terminator, followed by bytes that must not be read.
    struct {
        char field[48];
        char after[16];
    } pack;
    std::memset(pack.field, 'a', sizeof(pack.field));
    std::memcpy(pack.field, "x_bladeblur", 11);
    std::memset(pack.after, 'Z', sizeof(pack.after));
    CharacterEffectList list(Key(), 0);
    list.StartNamed(nullptr, pack.field, 3);
    const EffectEntry& entry = list.GetEntries()[0];
    EXPECT_EQ(std::strlen(entry.name), 47u);
    EXPECT_EQ(std::string(entry.name).find('Z'), std::string::npos);
    EXPECT_EQ(entry.endMode, CharacterEffectList::kEndOffMotions);
    EXPECT_EQ(m_effects.NameOf(m_effects.Calls()[0]), kLongName);
}

TEST_F(CharacterEffectListTest, StopVisibilityAndDestroy)
{
    testsupport::EffectManagerRig& manager = m_effects;
    {
        CharacterEffectList list(Key(), 0);
        list.Start(0, 10, CharacterEffectList::kEndNever);
        list.StartAlways(0, 10, CharacterEffectList::kEndNever);
        m_effects.SetRefuse(true);
        list.Start(0, 11, CharacterEffectList::kEndNever);
        m_effects.SetRefuse(false);
        list.Start(0, 12, CharacterEffectList::kEndNever);
        const int32_t kept = list.GetEntries().back().handle;

        list.SetAllVisible(false);
        EXPECT_FALSE(manager.IsVisible(kept));
        int visibleCalls = 0;
        for (const EffectCall& call : manager.Calls())
            visibleCalls += call.kind == EffectCall::kVisible ? 1 : 0;
        EXPECT_EQ(visibleCalls, 3);  // not for the refused one
        list.SetAllVisible(true);
        EXPECT_TRUE(manager.IsVisible(kept));

        list.Stop(10);
        EXPECT_EQ(Numbers(list), (std::vector<uint32_t>{11, 12}));
        EXPECT_EQ(manager.LiveCount(), 1);
        // The destructor destroys what is left at once.
    }
    EXPECT_EQ(manager.LiveCount(), 0);
    EXPECT_EQ(manager.Calls().back().kind, EffectCall::kDestroy);
}

class CharacterStatusEffectTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        Character::CharacterManager::Initialize();
        character = Character::CharacterManager::CreateCharacter(2, 1, 0);
        ASSERT_NE(character, nullptr);
    }
    void TearDown() override
    {
        Character::CharacterManager::Shutdown();
    }
    std::vector<uint32_t> Shown() const
    {
        std::vector<uint32_t> numbers;
        for (const EffectEntry& entry : character->effects.GetEntries())
            numbers.push_back(entry.number);
        return numbers;
    }

    testsupport::ArenaScope m_arenas;
    testsupport::EffectManagerRig m_effects;
    Character::CharacterObject* character = nullptr;
};

TEST_F(CharacterStatusEffectTest, StopOverSlowThenSlowAfterClearStop)
{
    character->stopTimer = 2.0f;
    character->stopOverride = 0.5f;
    character->slowTimer = 3.0f;
    character->slowFactor = 0.5f;
    character->ShowStatusEffect();
    EXPECT_EQ(character->lensStatus, 2);
    EXPECT_EQ(Shown(), (std::vector<uint32_t>{51}));
    EXPECT_EQ(character->effects.GetEntries()[0].endMode, CharacterEffectList::kEndNever);
    EXPECT_EQ(m_effects.Calls().back().data, m_effects.Data(0));

    character->ClearStop();
    EXPECT_FLOAT_EQ(character->stopTimer, 0.0f);
    EXPECT_FLOAT_EQ(character->stopOverride, 0.0f);
    EXPECT_EQ(character->lensStatus, 1);
    EXPECT_EQ(Shown(), (std::vector<uint32_t>{50}));
}

TEST_F(CharacterStatusEffectTest, ClearSlowWhileStopIsShownLeavesIt)
{
    character->ApplySlow(3.0f, 0.5f);
    character->ApplyStop(2.0f, 0.0f);
    EXPECT_EQ(character->lensStatus, 2);
    EXPECT_EQ(Shown(), (std::vector<uint32_t>{51}));
    character->ClearSlow();
    EXPECT_FLOAT_EQ(character->slowTimer, 0.0f);
    EXPECT_FLOAT_EQ(character->slowFactor, 1.0f);
    EXPECT_EQ(character->lensStatus, 2);
    EXPECT_EQ(Shown(), (std::vector<uint32_t>{51}));
}

TEST_F(CharacterStatusEffectTest, TheLaterStatesAndNoneAtAll)
{
    character->ShowStatusEffect();
    EXPECT_EQ(character->lensStatus, 0);
    EXPECT_TRUE(m_effects.Calls().empty());

    character->ApplyStatus53();
    character->ApplyStatus52(1.0f);
    EXPECT_EQ(character->lensStatus, 3);
    EXPECT_EQ(Shown(), (std::vector<uint32_t>{52}));
    character->ClearStatus52();
    EXPECT_EQ(character->lensStatus, 4);
    EXPECT_EQ(Shown(), (std::vector<uint32_t>{53}));
    character->ClearStatus53();
    EXPECT_EQ(character->lensStatus, 0);
    EXPECT_TRUE(Shown().empty());
    EXPECT_FLOAT_EQ(character->status4Value, 0.0f);
}

TEST_F(CharacterStatusEffectTest, ReleasingTheCharacterDestroysItsEffects)
{
    character->ApplySlow(3.0f, 0.5f);
    ASSERT_EQ(m_effects.LiveCount(), 1);
    Character::CharacterManager::ReleaseCharacter(character);
    character = nullptr;
    EXPECT_EQ(m_effects.LiveCount(), 0);
}

}  // namespace
