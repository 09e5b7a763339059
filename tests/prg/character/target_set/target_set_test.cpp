// A character's target set over the ghost target table: layouts, switching
// with lock progress kept on shared parts, the fixed default layouts, the
// marker, and what becomes of circles whose entry goes.
#include "character/target_set/target_set.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "support/arena_scope.h"
#include "system/memory/arenas.h"

namespace {

using Game::Battle::TargetEntry;
using Game::Battle::TargetSet;

// A circle as the Finder's would be: it follows its entry and keeps a level.
class FakeCircle final : public Game::Battle::TargetEntryCircle {
public:
    explicit FakeCircle(TargetEntry* on, int32_t lockLevel) : entry(on), level(lockLevel) { on->SetTargetCircle(this); }
    // A circle that goes takes itself off its entry.
    ~FakeCircle() override
    {
        if (entry != nullptr)
            entry->SetTargetCircle(nullptr);
    }
    int32_t GetLockLevel() const override { return level; }
    void SetLockLevel(int32_t value) override { level = value; }
    void AttachEntry(TargetEntry* to) override { entry = to; }
    void DetachEntry() override { entry = nullptr; }

    TargetEntry* entry;
    int32_t level;
};

std::vector<int32_t> Parts(const TargetSet& set)
{
    std::vector<int32_t> parts;
    for (auto at = set.Begin(); at != set.End(); ++at)
        parts.push_back((*at)->partIndex);
    return parts;
}

class TargetSetTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(m_arenas.IsComplete()); }
    testsupport::ArenaScope m_arenas;
};

TEST_F(TargetSetTest, KindsLayoutsAndTheDefaultRow)
{
    TargetSet unknown(2);
    ASSERT_EQ(unknown.GetEntryCount(), 1u);
    const TargetEntry* head = unknown.GetEntry(0);
    EXPECT_EQ(head->GetId(), 12);
    EXPECT_EQ(head->GetWeight(), 1.0f);
    EXPECT_EQ(head->GetOffset().y, 3.0f);
    EXPECT_TRUE(head->IsPrimary());

    TargetSet kind28(28);
    ASSERT_EQ(Parts(kind28), (std::vector<int32_t>{12}));
    EXPECT_EQ(kind28.GetEntry(0)->GetWeight(), 0.0f);
    EXPECT_EQ(kind28.GetEntry(0)->GetViewHalfAngle(), 0.0f);

    TargetSet kind36(36);
    ASSERT_TRUE(kind36.SelectLayout(3));
    ASSERT_EQ(Parts(kind36), (std::vector<int32_t>{0, 1, 3, 4}));
    EXPECT_EQ(kind36.GetEntry(2)->GetAltReactionCode(), 278);
    EXPECT_EQ(kind36.GetEntry(3)->GetAltReactionCode(), 40);
    EXPECT_EQ(kind36.GetEntry(3)->GetOffset().z, 40.0f);
    EXPECT_EQ(kind36.GetEntry(2)->GetReactionCode(), -1);
    TargetSet kind73(73);
    EXPECT_EQ(kind73.GetEntry(0)->GetReactionCode(), 289);
    TargetSet kind38(38);
    ASSERT_EQ(kind38.GetEntryCount(), 2u);
    EXPECT_FLOAT_EQ(kind38.GetEntry(1)->GetViewHalfAngle(), 2.5307f);
    EXPECT_EQ(kind38.GetEntry(1)->GetFacing().y, -1.0f);
    // Every layout of the table fits the set's list.
    for (int32_t kind = 0; kind < 80; ++kind) {
        const Game::Battle::GhostTargetRow* row = Game::Battle::GhostTargetData::GetInstance()->FindRow(kind);
        for (int32_t l = 0; l < row->layoutCount; ++l)
            EXPECT_LE(static_cast<size_t>(row->layouts[l].entryCount), TargetSet::kMaxEntries) << kind;
    }
    TargetSet kind29(29);
    kind29.SelectLayout(1);
    EXPECT_FLOAT_EQ(kind29.GetEntry(0)->GetViewHalfAngle(), 1.5707964f);
}

TEST_F(TargetSetTest, SwitchingKeepsTheCirclesOfSharedParts)
{
    TargetSet set(30);
    ASSERT_EQ(Parts(set), (std::vector<int32_t>{0, 1, 2}));
    FakeCircle c0(set.GetEntry(0), 3), c1(set.GetEntry(1), 2), c2(set.GetEntry(2), 4);
    EXPECT_FALSE(set.SelectLayout(0)) << "the current layout: nothing rebuilt";
    EXPECT_EQ(c0.entry, set.GetEntry(0));
    EXPECT_TRUE(set.IsPartLocked(0));
    EXPECT_FALSE(set.IsPartLocked(1)) << "level 2 is not locked";

    ASSERT_TRUE(set.SelectLayout(1));
    ASSERT_EQ(Parts(set), (std::vector<int32_t>{0, 1, 2, 3, 4, 5, 6}));
    EXPECT_EQ(c0.entry, set.GetEntry(0)) << "moved to the new entry";
    EXPECT_EQ(c2.entry, set.GetEntry(2));
    EXPECT_EQ(set.GetEntry(2)->GetTargetCircle(), &c2);
    EXPECT_EQ(set.GetEntry(3)->GetTargetCircle(), nullptr);
    FakeCircle c5(set.GetEntry(5), 3);

    ASSERT_TRUE(set.SelectLayout(2));
    ASSERT_EQ(Parts(set), (std::vector<int32_t>{5, 6}));
    EXPECT_EQ(c5.entry, set.GetEntry(0));
    EXPECT_EQ(c5.level, 3);
    for (const FakeCircle* gone : {&c0, &c1, &c2}) {
        EXPECT_EQ(gone->entry, nullptr);
        EXPECT_EQ(gone->level, 0);
    }
    EXPECT_FALSE(set.SelectLayout(3)) << "kind 30 has three layouts";
    EXPECT_FALSE(set.SelectLayout(-1)) << "a negative layout is refused";
    EXPECT_EQ(set.GetLayoutIndex(), 2);
}

TEST_F(TargetSetTest, SetupFixesADefaultLayout)
{
    TargetSet set(30);
    FakeCircle kept(set.GetEntry(0), 3);
    EXPECT_FALSE(set.Setup(5));
    EXPECT_FALSE(set.Setup(-1)) << "a negative layout is refused";
    EXPECT_EQ(kept.entry, set.GetEntry(0)) << "refused: nothing changed";
    ASSERT_TRUE(set.Setup(2));
    EXPECT_EQ(Parts(set), (std::vector<int32_t>{1, 2, 3, 4}));
    EXPECT_EQ(kept.entry, nullptr) << "Setup keeps no lock progress";
    for (auto at = set.Begin(); at != set.End(); ++at)
        EXPECT_EQ((*at)->GetTargetCircle(), nullptr);
    EXPECT_TRUE(set.IsFixed());
    EXPECT_FALSE(set.SelectLayout(0));
    EXPECT_FALSE(set.SelectLayout(3));
}

TEST_F(TargetSetTest, TheMarkerOutlivesLayoutsAndLetsItsCirclesGo)
{
    const int64_t baseline = System::get_game_allocator()->GetUsedSize();
    {
        TargetSet set(30);
        ASSERT_TRUE(set.SetMarkerFromFirstEntry());
        TargetEntry* marker = set.GetMarker();
        ASSERT_NE(marker, nullptr);
        EXPECT_EQ(marker->GetId(), 12);
        EXPECT_EQ(marker->GetOffset().y, 3.0f);
        EXPECT_GE(marker->GetViewHalfAngle(), 3.14159f);
        FakeCircle circle(marker, 6);
        ASSERT_TRUE(set.SelectLayout(2));
        ASSERT_TRUE(set.Setup(0));
        EXPECT_EQ(set.GetMarker(), marker) << "the marker survives both";
        EXPECT_EQ(circle.entry, marker);
        ASSERT_TRUE(set.SetMarker(22, {1, 2, 3, 0}));
        EXPECT_EQ(circle.entry, nullptr);
        EXPECT_EQ(circle.level, 0);
        EXPECT_EQ(set.GetMarker()->GetId(), 22);
        EXPECT_EQ(set.GetMarker()->GetOffset().z, 3.0f);
        FakeCircle second(set.GetMarker(), 4);
        set.ClearMarker();
        EXPECT_EQ(set.GetMarker(), nullptr);
        EXPECT_EQ(second.entry, nullptr);
        EXPECT_EQ(second.level, 0);

        TargetSet other(36);
        ASSERT_TRUE(other.SelectLayout(1));
        ASSERT_TRUE(other.SetMarker(5, {}));
        other.Setup(3);  // one entry (default part 5)
        EXPECT_TRUE(other.SetMarkerFromFirstEntry());
        EXPECT_EQ(other.GetMarker()->GetId(), 1);
    }
    EXPECT_EQ(System::get_game_allocator()->GetUsedSize(), baseline) << "every entry went back";
}

}  // namespace
