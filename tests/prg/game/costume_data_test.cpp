#include "game/costume_data.h"

#include <gtest/gtest.h>

#include <vector>

#include "app/singleton_ptr.h"
#include "support/arena_scope.h"

namespace {

class CostumeDataTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_costumes = CostumeData::GetInstance();
        m_costumes->BuildSubstitutionMap();
    }
    void TearDown() override
    {
        System::SingletonPtr<CostumeData>::Holder().Handle(System::SingletonInvalidateEvent{});
    }

    testsupport::ArenaScope m_arenas;
    CostumeData* m_costumes = nullptr;
};

TEST_F(CostumeDataTest, ACostumeSwapsItsCharactersBaseSets)
{
    struct Case {
        int32_t character;
        int32_t costume;
        int32_t base;
        int32_t mapped;
    };
    const Case cases[] = {
        {3, 1, 506, 507}, {3, 1, 311, 382}, {3, 0, 311, 311}, {0, 9, 284, 294},
        {2, 2, 519, 522}, {1, 3, 307, 310}, {0, 10, 480, 480},  // costume 10 does not exist
        {4, 1, 506, 506},                                        // no such character
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.character << "/" << c.costume << " " << c.base);
        m_costumes->ClearSubstitutions();
        m_costumes->BuildSubstitutionMap();
        m_costumes->SetCharacterCostume(c.character, c.costume);
        int32_t id = c.base;
        EXPECT_EQ(m_costumes->FindEntry(id), c.mapped != c.base);
        EXPECT_EQ(id, c.mapped);
    }
    int32_t other = 999;
    EXPECT_FALSE(m_costumes->FindEntry(other));
    EXPECT_EQ(other, 999);
}

TEST_F(CostumeDataTest, ListsAreRemappedInPlace)
{
    m_costumes->SetCharacterCostume(3, 1);
    EXPECT_EQ(m_costumes->GetCharacterCostume(3), 1);
    EXPECT_EQ(m_costumes->GetCharacterCostume(7), 0);
    System::LoadsetList list{506, 12, 311};
    EXPECT_TRUE(m_costumes->RemapIdList(list));
    EXPECT_EQ(std::vector<int32_t>(list.begin(), list.end()), (std::vector<int32_t>{507, 12, 382}));
    m_costumes->SetCharacterCostume(3, 0);
    System::LoadsetList same{506, 311};
    EXPECT_FALSE(m_costumes->RemapIdList(same));
    m_costumes->ClearSubstitutions();
    m_costumes->SetCharacterCostume(3, 1);
    EXPECT_FALSE(m_costumes->RemapIdList(same));  // no map: nothing swaps
}

}  // namespace
