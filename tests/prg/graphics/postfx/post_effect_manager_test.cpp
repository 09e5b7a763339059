// The post-effect manager: one request per priority and category, the
// lowest priority handed over, removal and finishing, the ghost queue, the
// step it hands on and the history reset.
#include "graphics/postfx/post_effect_manager.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "graphics/postfx/hdr_object.h"
#include "system/memory/arenas.h"
#include "support/allocation_failure_counter.h"
#include "support/arena_exhaustion.h"
#include "support/arena_scope.h"
#include "support/postfx/post_effect_store.h"
#include "support/postfx/recording_update_object.h"

namespace {

namespace PE = Graphics::PostEffect;
using testsupport::RecordingUpdateObjects;

class PostEffectManagerTest : public ::testing::Test {
protected:
    testsupport::ArenaScope m_arenas;
    testsupport::PostEffectScope m_manager;
    RecordingUpdateObjects m_objects;

    // The log of one category's object, without the category prefix.
    std::vector<std::string> LogOf(int32_t category) const
    {
        std::vector<std::string> out;
        const std::string prefix = std::to_string(category);
        for (const std::string& entry : m_objects.log)
            if (entry.rfind(prefix, 0) == 0 && entry.size() > prefix.size() && !std::isdigit(entry[prefix.size()]))
                out.push_back(entry.substr(prefix.size()));
        return out;
    }
};

TEST_F(PostEffectManagerTest, RequestsAreHandedOverByPriorityAndRemoval)
{
    struct Case {
        const char* name;
        int32_t category;
        std::function<void()> steps;
        std::vector<std::string> expected;  // Apply (A priority:id) and Finish (F)
    };
    const auto update = [] { PE::Update(1.0f / 60.0f); };
    const auto fiveThenEight = [update](int32_t c, bool eightFirst) {
        return [=] {
            PE::Request(c, 8, 8, 0.0f);
            if (eightFirst)
                update();
            PE::Request(c, 5, 5, 0.0f);
            update();
            PE::Cancel(c, 5);
            update();
            update();
        };
    };
    const Case cases[] = {
        // 8 was active before 5 came: handed over again only where removal re-applies.
        {"noise: 8 applied, then 5, cancel 5", PE::kCategoryNoise, fiveThenEight(PE::kCategoryNoise, true),
         {"A8:8", "A5:5", "A8:8"}},
        {"radial blur: the same", PE::kCategoryRadialBlur, fiveThenEight(PE::kCategoryRadialBlur, true),
         {"A8:8", "A5:5", "A8:8"}},
        {"camera flash: 8 not again", PE::kCategoryCameraFlash, fiveThenEight(PE::kCategoryCameraFlash, true),
         {"A8:8", "A5:5"}},
        {"damage: 8 not again", PE::kCategoryDamageEffect, fiveThenEight(PE::kCategoryDamageEffect, true),
         {"A8:8", "A5:5"}},
        // 8 was never active: its record was never applied, in every category.
        {"camera flash: 8 never active", PE::kCategoryCameraFlash, fiveThenEight(PE::kCategoryCameraFlash, false),
         {"A5:5", "A8:8"}},
        {"damage: 8 never active", PE::kCategoryDamageEffect, fiveThenEight(PE::kCategoryDamageEffect, false),
         {"A5:5", "A8:8"}},
        {"the same key twice in one update: the second, once", PE::kCategoryNoise,
         [update] {
             PE::Request(PE::kCategoryNoise, 1, 5, 0.0f);
             PE::Request(PE::kCategoryNoise, 2, 5, 0.0f);
             update();
             update();
         },
         {"A5:2"}},
        {"id -1 removes and stores nothing", PE::kCategoryNoise,
         [update] {
             PE::Request(PE::kCategoryNoise, 1, 5, 0.0f);
             PE::Request(PE::kCategoryNoise, -1, 5, 0.0f);
             EXPECT_FALSE(testsupport::StoredPostEffect(PE::kCategoryNoise, 5));
             update();
         },
         {}},
        {"removing 2 with 8 left finishes and re-applies 8", PE::kCategoryNoise,
         [update] {
             PE::Request(PE::kCategoryNoise, 8, 8, 0.0f);
             PE::Request(PE::kCategoryNoise, 2, 2, 0.0f);
             update();
             PE::Cancel(PE::kCategoryNoise, 2);
             update();
         },
         {"A2:2", "F", "A8:8"}},
        {"removing 2 with 1 left does not finish", PE::kCategoryNoise,
         [update] {
             PE::Request(PE::kCategoryNoise, 1, 1, 0.0f);
             PE::Request(PE::kCategoryNoise, 2, 2, 0.0f);
             update();
             PE::Cancel(PE::kCategoryNoise, 2);
             update();
         },
         {"A1:1"}},
        {"cancelling an empty category that finishes when empty", PE::kCategoryFeedbackBlur,
         [] { PE::CancelCategory(PE::kCategoryFeedbackBlur); }, {"F"}},
        {"cancelling an absent priority of such a category", PE::kCategoryCrossFade,
         [] { PE::Cancel(PE::kCategoryCrossFade, 4); }, {"F"}},
        {"ghost requests by priority, posting order among equals", PE::kCategoryGhost,
         [update] {
             PE::Request(PE::kCategoryGhost, 10, 6, 0.0f);
             PE::Request(PE::kCategoryGhost, 11, 1, 0.0f);
             PE::Request(PE::kCategoryGhost, 12, 6, 0.0f);
             PE::Request(PE::kCategoryGhost, -1, 6, 0.0f);  // nothing to remove, nothing stored
             EXPECT_EQ(PE::GetQueuedGhostCount(), 3u);
             update();
             EXPECT_EQ(PE::GetQueuedGhostCount(), 0u);
             update();
         },
         {"A1:11", "A6:10", "A6:12"}},
        {"a paused update still applies", PE::kCategoryNoise,
         [] {
             PE::Request(PE::kCategoryNoise, 3, 4, 0.0f);
             PE::Update(0.0f);
         },
         {"A4:3"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        m_manager.Clear();
        m_objects.log.clear();
        c.steps();
        EXPECT_EQ(LogOf(c.category), c.expected);
    }
}

TEST_F(PostEffectManagerTest, ObjectsAreAdvancedInThirtiethsOfASecond)
{
    PE::Update(1.0f / 60.0f);
    PE::Update(1e-8f);
    PE::Update(0.0f);
    for (int32_t c = 0; c < PE::kCategoryCount; ++c) {
        SCOPED_TRACE(c);
        ASSERT_EQ(m_objects[c].steps.size(), 3u);
        EXPECT_NEAR(m_objects[c].steps[0], 0.5f, 1e-6f);
        EXPECT_EQ(m_objects[c].steps[1], 0.0f) << "below the smallest step: nothing";
        EXPECT_EQ(m_objects[c].steps[2], 0.0f);
    }
}

TEST_F(PostEffectManagerTest, ObjectsReapplyingEveryUpdateGetTheActiveRecordEachTime)
{
    for (const int32_t c : {PE::kCategoryHdr, PE::kCategoryColorCorrection, PE::kCategoryDepthOfField,
                            PE::kCategoryVignetting})
        PE::Request(c, 0, 7, 0.0f);
    PE::Update(1.0f / 60.0f);
    PE::Update(1.0f / 60.0f);
    for (const int32_t c : {PE::kCategoryHdr, PE::kCategoryColorCorrection, PE::kCategoryDepthOfField,
                            PE::kCategoryVignetting})
        EXPECT_EQ(m_objects[c].applied.size(), 2u) << c;
}

TEST_F(PostEffectManagerTest, TheHistoryResetReachesTheHdrObjectOnceAfterInitializeAndAfterResetAll)
{
    Graphics::HDRObject hdr(nullptr);
    PE::Initialize();
    PE::WriteParameters(nullptr, &hdr);
    EXPECT_TRUE(hdr.GetHistoryReset());
    hdr.SetHistoryReset(false);
    PE::WriteParameters(nullptr, &hdr);
    EXPECT_FALSE(hdr.GetHistoryReset()) << "once";
    PE::ResetAll();
    PE::WriteParameters(nullptr, &hdr);
    EXPECT_TRUE(hdr.GetHistoryReset());
    hdr.SetHistoryReset(false);
    PE::WriteParameters(nullptr, &hdr);
    EXPECT_FALSE(hdr.GetHistoryReset());
    for (int32_t c = 0; c < PE::kCategoryCount; ++c)
        EXPECT_EQ(m_objects[c].writes, 4) << c;
}

TEST_F(PostEffectManagerTest, ResetAllFinishesThenResetsEveryObjectInCategoryOrderAndForgetsRequests)
{
    PE::Request(PE::kCategoryNoise, 1, 5, 0.0f);
    PE::Request(PE::kCategoryGhost, 1, 5, 0.0f);
    m_objects.log.clear();
    PE::ResetAll();
    std::vector<std::string> expected;
    for (int32_t c = 0; c < PE::kCategoryCount; ++c) {
        expected.push_back(std::to_string(c) + "F");
        expected.push_back(std::to_string(c) + "R");
    }
    EXPECT_EQ(m_objects.log, expected);
    EXPECT_FALSE(testsupport::StoredPostEffect(PE::kCategoryNoise, 5));
    EXPECT_EQ(PE::GetQueuedGhostCount(), 0u);
}

// Script data names categories: one outside 0-11 used to index past the
// twelve maps and objects; now it does nothing, is counted, and still
// answers true.
TEST_F(PostEffectManagerTest, ACategoryOutsideTheTableIsRefusedAndCounted)
{
    const uint32_t before = PE::GetRefusedCategoryCount();
    const uint8_t block[PE::kParamBlockBytes] = {};
    for (const int32_t c : {-1, 12, 1000}) {
        EXPECT_TRUE(PE::Request(c, 1, 5, 0.0f));
        EXPECT_TRUE(PE::RequestAt(c, 1, nullptr, 5, 0.0f));
        EXPECT_TRUE(PE::RequestParams(c, block, 5, 0.0f));
        EXPECT_TRUE(PE::Cancel(c, 5));
        EXPECT_TRUE(PE::CancelCategory(c));
    }
    EXPECT_EQ(PE::GetRefusedCategoryCount() - before, 15u);
    PE::Update(1.0f / 60.0f);
    EXPECT_TRUE(m_objects.log.empty());
}

// A null block used to be read through; it stores a zero block instead.
TEST_F(PostEffectManagerTest, ANullBlockStoresZeros)
{
    EXPECT_TRUE(PE::RequestParams(PE::kCategoryVignetting, nullptr, 3, 2.0f));
    const auto stored = testsupport::StoredPostEffect(PE::kCategoryVignetting, 3);
    ASSERT_TRUE(stored);
    EXPECT_FALSE(stored->byTable);
    EXPECT_EQ(stored->id, 0);
    EXPECT_EQ(stored->value, 2.0f);
    for (const uint8_t byte : stored->params)
        ASSERT_EQ(byte, 0);
}

TEST_F(PostEffectManagerTest, ARequestWithoutANodeIsDroppedAndCounted)
{
    PE::Request(PE::kCategoryNoise, 1, 8, 0.0f);
    const uint32_t before = PE::GetDroppedRequestCount();
    {
        testsupport::AllocationFailureCounter failures;
        testsupport::ArenaExhaustion full(System::get_graphics_allocator());
        EXPECT_TRUE(PE::Request(PE::kCategoryNoise, 2, 5, 0.0f));
        EXPECT_TRUE(PE::Request(PE::kCategoryGhost, 2, 5, 0.0f));
        EXPECT_TRUE(PE::Request(PE::kCategoryNoise, 3, 8, 0.0f)) << "an existing key needs no node";
        EXPECT_GE(failures.counts.allocateAligned, 2) << "the arena's hook ran";
    }
    EXPECT_EQ(PE::GetDroppedRequestCount() - before, 2u);
    EXPECT_FALSE(testsupport::StoredPostEffect(PE::kCategoryNoise, 5));
    EXPECT_EQ(PE::GetQueuedGhostCount(), 0u);
    ASSERT_TRUE(testsupport::StoredPostEffect(PE::kCategoryNoise, 8));
    EXPECT_EQ(testsupport::StoredPostEffect(PE::kCategoryNoise, 8)->id, 3);
    PE::Request(PE::kCategoryNoise, 2, 5, 0.0f);
    EXPECT_TRUE(testsupport::StoredPostEffect(PE::kCategoryNoise, 5)) << "with room again, stored";
}

TEST_F(PostEffectManagerTest, RequestsByTableKeepTheirPosition)
{
    const float where[4] = {1.0f, 2.0f, 3.0f, 4.0f};
    PE::RequestAt(PE::kCategoryRadialBlur, 3, where, 5, 7.0f);
    PE::Request(PE::kCategoryRadialBlur, 4, 6, 0.0f);
    const auto at = testsupport::StoredPostEffect(PE::kCategoryRadialBlur, 5);
    const auto plain = testsupport::StoredPostEffect(PE::kCategoryRadialBlur, 6);
    ASSERT_TRUE(at && plain);
    EXPECT_TRUE(at->byTable);
    EXPECT_EQ(at->id, 3);
    EXPECT_EQ(at->position[2], 3.0f);
    EXPECT_EQ(at->value, 7.0f);
    EXPECT_EQ(plain->position[0], 0.0f);
}

TEST(PostEffectManagerLifeTest, WithoutAManagerRequestsAreIgnored)
{
    testsupport::ArenaScope arenas;
    PE::Finalize();
    EXPECT_FALSE(PE::IsManagerLive());
    EXPECT_TRUE(PE::Request(PE::kCategoryNoise, 1, 5, 0.0f));
    EXPECT_FALSE(testsupport::StoredPostEffect(PE::kCategoryNoise, 5));
    PE::Initialize();
    EXPECT_TRUE(PE::IsManagerLive());
    PE::Finalize();
}

}  // namespace
