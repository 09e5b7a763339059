#include "system/loadset/load_set.h"

#include <gtest/gtest.h>

#include "support/loadset/test_load_set.h"

namespace {

using testsupport::g_readyIndices;

class LoadSetTest : public testsupport::LoadSetFixture {
};

TEST_F(LoadSetTest, ANewSetHoldsOneReferenceAndNothingPublished)
{
    LoadSet* set = Load(5, 3);
    ASSERT_NE(set, nullptr);
    EXPECT_EQ(set->GetReferenceCount(), 1);
    EXPECT_EQ(set->GetIndex(), 5);
    EXPECT_EQ(set->GetInstance(), 3);
    EXPECT_FALSE(set->IsReady());
    EXPECT_FALSE(set->MayGo());
    for (int32_t slot = -1; slot <= LoadSet::kPublishedSlotCount; ++slot)
        EXPECT_EQ(set->GetPublished(slot), nullptr) << slot;
    EXPECT_EQ(set->FindParent(), nullptr);
}

TEST_F(LoadSetTest, ChainLookupsAskTheParentWhenTheSlotIsEmpty)
{
    g_readyIndices = {592};
    LoadSet* child = Load(593);
    ASSERT_NE(child, nullptr);
    // The parent is not ready yet: nothing anywhere in the chain.
    EXPECT_EQ(child->FindPublishedInChain(System::kSlotEffectData), nullptr);
    m_manager->Update();
    LoadSet* parent = m_manager->FindLoadSet(592, 0);
    ASSERT_NE(parent, nullptr);
    EXPECT_EQ(child->FindParent(), parent);
    EXPECT_EQ(child->FindPublishedInChain(System::kSlotEffectData), parent->GetPublished(System::kSlotEffectData));
    EXPECT_NE(child->FindPublishedInChain(System::kSlotEffectData), nullptr);
    EXPECT_EQ(child->FindPublishedInChain(System::kSlotModelPackage), nullptr);

    // The child's own value comes first.
    g_readyIndices.insert(593);
    m_manager->Update();
    EXPECT_EQ(child->FindPublishedInChain(System::kSlotEffectData), child->GetPublished(System::kSlotEffectData));
    EXPECT_NE(child->GetPublished(System::kSlotEffectData), parent->GetPublished(System::kSlotEffectData));

    // Another instance has no live parent.
    LoadSet* other = Load(594, 1);
    m_manager->Release(592, 1);
    ASSERT_EQ(m_manager->FindLoadSet(592, 1), nullptr);
    EXPECT_EQ(other->FindParent(), nullptr);
    EXPECT_EQ(other->FindPublishedInChain(System::kSlotEffectData), nullptr);
}

}  // namespace
