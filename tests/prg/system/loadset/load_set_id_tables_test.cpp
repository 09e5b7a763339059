#include "system/loadset/load_set_id_tables.h"

#include <gtest/gtest.h>

#include <cstring>
#include <set>
#include <string>
#include <vector>

#include "item/equipment/costume_data.h"
#include "item/equipment/playable_characters.h"
#include "item/item_kinds.h"
#include "system/singleton_ptr.h"
#include "support/arena_scope.h"
#include "system/loadset/load_set_factory.h"
#include "system/loadset/load_set_id_helper.h"

namespace {

using System::kLoadSetCount;
using System::kNoLoadSet;
using System::LoadSetIdHelper;

// A stage name "ABCDE_nn" as a stage id: the five letters as base-38 digits
// (1-26 letters, 27-36 digits, 37 underscore), least significant first, and
// the number above them. 0 for a name that does not have that form.
uint32_t PackStageName(const std::string& name)
{
    const size_t underscore = name.find('_');
    if (underscore == std::string::npos || underscore > 5 || name.size() != underscore + 3)
        return 0;
    uint64_t id = 0;
    uint64_t weight = 1;
    for (size_t i = 0; i < 5; ++i, weight *= 38) {
        if (i >= underscore)
            continue;
        const char c = name[i];
        if (c >= 'A' && c <= 'Z')
            id += static_cast<uint64_t>(c - 'A' + 1) * weight;
        else if (c >= '0' && c <= '9')
            id += static_cast<uint64_t>(c - '0' + 27) * weight;
        else
            return 0;
    }
    const int number = std::stoi(name.substr(underscore + 1));
    return static_cast<uint32_t>(id + static_cast<uint64_t>(number) * weight);
}

class LoadSetIdTablesTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        Drop();
        m_helper = LoadSetIdHelper::GetInstance();
        m_helper->BuildMaps();
    }
    void TearDown() override { Drop(); }
    static void Drop()
    {
        System::SingletonPtr<LoadSetIdHelper>::Holder().Handle(System::SingletonInvalidateEvent{});
    }

    testsupport::ArenaScope m_arenas;
    LoadSetIdHelper* m_helper = nullptr;
    const System::LoadSetIdTables& m_tables = System::GetBuiltInLoadSetIdTables();
};

TEST_F(LoadSetIdTablesTest, EveryRowHoldsItsOwnIndex)
{
    for (int32_t i = 0; i < kLoadSetCount; ++i) {
        ASSERT_EQ(m_tables.stage[i].index, i);
        ASSERT_EQ(m_tables.character[i].index, i);
        ASSERT_EQ(m_tables.item[i].index, i);
        ASSERT_EQ(m_tables.zone[i].index, i);
        ASSERT_EQ(m_tables.cutscene[i].index, i);
        ASSERT_EQ(m_tables.object[i].index, i);
    }
}

TEST_F(LoadSetIdTablesTest, StageSetsCarryTheirPackedFolderNames)
{
    std::set<uint32_t> ids;
    for (int32_t i = 0; i < kLoadSetCount; ++i) {
        const uint32_t id = m_helper->GetStageId(i);
        const bool stageSet = i >= 711 && i <= 861;
        ASSERT_EQ(id != 0, stageSet) << i;
        if (!stageSet)
            continue;
        EXPECT_LT(id, 0x80000000u) << i;
        ids.insert(id);
        EXPECT_EQ(m_helper->FindStageLoadSet(id), i);
        const std::string folder = System::GetStageFolderName(i);
        if (const uint32_t packed = PackStageName(folder)) {
            EXPECT_EQ(id, packed) << folder;
        }
    }
    EXPECT_EQ(ids.size(), 151u);
    struct Case {
        int32_t index;
        const char* folder;
    } cases[] = {{711, "BOCHI_00"}, {822, "ROOMA_00"}, {737, "JYUKA_26"}, {861, "YAMAM_01"}, {721, "dummy"}};
    for (const Case& c : cases)
        EXPECT_STREQ(System::GetStageFolderName(c.index), c.folder) << c.index;
    EXPECT_EQ(System::GetStageFolderName(710), nullptr);
    EXPECT_EQ(m_helper->FindStageLoadSet(19210104u), 711);
}

TEST_F(LoadSetIdTablesTest, TenStageSetsAreFlagged)
{
    const std::set<int32_t> flagged = {737, 746, 757, 774, 790, 798, 814, 833, 842, 857};
    for (int32_t i = 0; i < kLoadSetCount; ++i)
        EXPECT_EQ(m_helper->GetStageFlag(i), flagged.count(i) != 0 ? 1 : 0) << i;
}

// The stage manager lists a group's flagged stages as that group's
// overview: two in one group, or one in group 0 (which no zone has), would
// make the list wrong.
TEST_F(LoadSetIdTablesTest, StageGroupsHoldAtMostOneFlaggedSetEach)
{
    std::set<int32_t> flaggedGroups;
    for (int32_t i = 0; i < kLoadSetCount; ++i) {
        const int32_t group = m_helper->GetStageGroup(i);
        EXPECT_TRUE(group >= 0 && group <= 28) << i;
        if (m_helper->GetStageFlag(i) == 0)
            continue;
        EXPECT_NE(group, 0) << i;
        EXPECT_TRUE(flaggedGroups.insert(group).second) << i << " shares group " << group;
    }
    EXPECT_EQ(flaggedGroups.size(), 10u);
    struct Case {
        int32_t index, group;
    } cases[] = {{711, 16}, {712, 16}, {757, 1}, {746, 2}, {833, 3}, {842, 4},
                 {737, 13}, {713, 0}, {721, 0}, {850, 0}};
    for (const Case& c : cases)
        EXPECT_EQ(m_helper->GetStageGroup(c.index), c.group) << System::GetStageFolderName(c.index);
}

TEST_F(LoadSetIdTablesTest, ParentsAndSlotCounts)
{
    struct Case {
        int32_t index, parent, slots;
    } cases[] = {{592, kNoLoadSet, 1}, {593, 592, 1}, {597, 592, 1}, {598, kNoLoadSet, 1},
                 {480, kNoLoadSet, 4}, {600, kNoLoadSet, 2}, {944, kNoLoadSet, 1}, {1000, kNoLoadSet, 1}};
    for (const Case& c : cases) {
        EXPECT_EQ(m_helper->GetParentIndex(c.index), c.parent) << c.index;
        EXPECT_EQ(m_helper->GetSlotCount(c.index), c.slots) << c.index;
    }
    int parents = 0;
    for (int32_t i = 0; i < kLoadSetCount; ++i)
        parents += m_helper->GetParentIndex(i) != kNoLoadSet;
    EXPECT_EQ(parents, 5);
}

TEST_F(LoadSetIdTablesTest, ZoneSetsAndTheirVariants)
{
    struct Case {
        int32_t zone, variant, expected;
    } cases[] = {{1, 0, 862}, {1, 1, 863}, {1, 2, kNoLoadSet}, {3, 0, 864}, {3, 2, 865},
                 {5, 0, 866}, {28, 0, 889}, {2, 0, kNoLoadSet}, {4, 0, kNoLoadSet}, {0, 0, kNoLoadSet}};
    for (const Case& c : cases)
        EXPECT_EQ(m_helper->FindZoneLoadSet(c.zone, c.variant), c.expected) << c.zone << "/" << c.variant;
    std::set<int32_t> zones;
    for (int32_t i = 0; i < kLoadSetCount; ++i) {
        if (m_tables.zone[i].zoneId != 0) {
            EXPECT_TRUE(i >= 862 && i <= 889) << i;
            zones.insert(m_tables.zone[i].zoneId);
        }
    }
    EXPECT_EQ(zones.size(), 26u);
}

TEST_F(LoadSetIdTablesTest, CutsceneObjectsByName)
{
    std::set<std::string> names;
    for (int32_t i = 284; i <= 475; ++i) {
        const char* name = m_helper->GetObjectName(i);
        ASSERT_NE(name, nullptr) << i;
        EXPECT_LE(std::strlen(name), 7u) << i;
        names.insert(name);
        EXPECT_EQ(m_helper->FindObjectLoadSet(name), i) << name;
    }
    EXPECT_EQ(names.size(), 192u);
    EXPECT_EQ(m_helper->GetObjectName(283), nullptr);
    EXPECT_EQ(m_helper->GetObjectName(476), nullptr);
    struct Case {
        const char* name;
        int32_t index, characterId;
    } cases[] = {{"H_VOZ_A", 284, 1}, {"H_ZID_A", 295, 2}, {"H_DIZ_A", 297, 3}, {"R_TRC_A", 475, 0}};
    for (const Case& c : cases) {
        EXPECT_EQ(m_helper->FindObjectLoadSet(c.name), c.index) << c.name;
        EXPECT_EQ(m_helper->GetObjectCharacterId(c.index), c.characterId) << c.name;
    }
    EXPECT_EQ(m_helper->GetObjectCharacterId(m_helper->FindObjectLoadSet("G_PSA_B")), 45);
    EXPECT_EQ(m_helper->FindObjectLoadSet("h_voz_a"), kNoLoadSet);
}

// Mended: only the dummy and three ghost-held items had sets, so no hand
// light, Finder camera or film found the set its model comes from.
TEST_F(LoadSetIdTablesTest, WhatEveryPlayerCarriesAndTheFilmHaveTheirItemSets)
{
    struct Case {
        const char* kind;
        int32_t set;
    } cases[] = {{"FLASH_LIGHT", 640}, {"VOZI_CAMERA", 641}, {"DIZ_CAMERA", 642}, {"VUD_CAMERA", 643},
                 {"SPIRITUAL_LIGHT", 644}, {"PUT_FILM", 681}, {"DUMMY", 651}, {"KILLER_KNIFE", 699}};
    for (const Case& c : cases) {
        const int32_t kind = Item::FindItemKind(c.kind);
        EXPECT_EQ(m_helper->FindItemLoadSet(kind), c.set) << c.kind;
        EXPECT_EQ(m_helper->GetItemId(c.set), kind) << c.kind;
    }
    // Each playable character's fixed parts (what her spawn equips whatever
    // she wears) have a set of the hand lights' and cameras' range.
    for (int32_t index = 0; index < CostumeData::kPlayableCount; ++index) {
        std::vector<CostumePart> parts;
        CostumeData::CollectFixedParts(Item::PlayableCharacterType(index), parts);
        ASSERT_FALSE(parts.empty()) << index;
        for (const CostumePart& part : parts) {
            const int32_t set = m_helper->FindItemLoadSet(part.itemId);
            EXPECT_TRUE(set >= 640 && set <= 644) << "playable " << index << ", item " << part.itemId;
        }
    }
}

TEST_F(LoadSetIdTablesTest, ItemSetsAndTheirOwners)
{
    EXPECT_EQ(m_helper->FindItemLoadSet(0), 651);
    struct Case {
        int32_t item, owner;
    } cases[] = {{695, 619}, {696, 620}, {697, 623}, {698, 599}, {699, 599}, {700, 600}, {702, 590},
                 {705, 591}, {707, 601}, {709, 611}, {710, 612}, {694, kNoLoadSet}, {651, kNoLoadSet}};
    for (const Case& c : cases)
        EXPECT_EQ(m_helper->GetItemOwner(c.item), c.owner) << c.item;
}

// Mended: ten of the 71 item sets had their kind, so the accessories, the
// things that lie in stages and most ghost props found no set.
TEST_F(LoadSetIdTablesTest, EveryItemSetHasAKindOfItsOwn)
{
    std::set<int32_t> kinds;
    for (int32_t set = 640; set <= 710; ++set) {
        const int32_t kind = m_helper->GetItemId(set);
        ASSERT_LT(kind, System::kNoItemId) << set;
        EXPECT_EQ(m_helper->FindItemLoadSet(kind), set) << set;
        kinds.insert(kind);
    }
    EXPECT_EQ(kinds.size(), 71u);
    // The kinds no set loads: works without a model of their own.
    for (const char* name : {"ACCENTUATE_LIGHT", "DUMMY_ITEM", "FRAGMENT", "PUT_NO_MODEL"})
        EXPECT_EQ(m_helper->FindItemLoadSet(Item::FindItemKind(name)), kNoLoadSet) << name;
    EXPECT_EQ(m_helper->GetItemId(639), System::kNoItemId);
    EXPECT_EQ(m_helper->GetItemId(711), System::kNoItemId);

    // Each option of the costume menu's accessories names the set its
    // preview loads and the item its part attaches: the same set.
    const CostumeData* costumes = CostumeData::GetInstance();
    int32_t options = 0;
    for (int32_t type = 0; type < CostumeData::kAccessoryTypeCount; ++type) {
        for (int32_t option = 1; costumes->GetAccessoryLoadSet(type, option) != CostumeData::kNoLoadSet; ++option) {
            const int32_t item = costumes->GetAccessoryPart(type, option).itemId;
            EXPECT_EQ(m_helper->FindItemLoadSet(item), costumes->GetAccessoryLoadSet(type, option))
                << "type " << type << ", option " << option;
            ++options;
        }
    }
    EXPECT_EQ(options, 6 + 15 + 3 + 2);

    // Each ghost prop's kind is named after the ghost that owns its set.
    struct Case {
        const char* kind;
        int32_t set;
    } props[] = {{"JISHOU_K_KNIFE", 695}, {"JISHOU_G_KNIFE", 696}, {"SHIRAGIKU_DOLL", 697}, {"KILLER_TORCH", 698},
                 {"KILLER_KNIFE", 699}, {"HAKAMORI_STAFF", 700}, {"HAKAMORI_FIREBALL", 701}, {"KAGOME_HAIR", 702},
                 {"KAGOME_FRAGMENT", 703}, {"KAGOME2_HAIR", 704}, {"KAGOME2_FRAGMENT", 705},
                 {"YOMIBITO_MASK", 706}, {"YOMIBITO_BOX", 707}, {"MUSUBIME_SPIRIT", 708},
                 {"MUSUBIME_FRAGMENT", 709}, {"TADASUME_SPIRIT", 710}};
    for (const Case& c : props)
        EXPECT_EQ(m_helper->FindItemLoadSet(Item::FindItemKind(c.kind)), c.set) << c.kind;
}

// Mended: KAGOME's hair and fragment sets had no kind, so a request of her
// set brought neither along.
TEST_F(LoadSetIdTablesTest, AGhostsSetBringsItsPropsAlong)
{
    System::LoadsetList list;
    list.push_back(590);
    list.push_back(599);
    m_helper->AddDependentItemSets(list);
    const std::vector<int32_t> got(list.begin(), list.end());
    EXPECT_EQ(got, (std::vector<int32_t>{590, 599, 702, 703, 698, 699}));
}

// Mended: the KUBITSURI and TOBIORI kinds took each other's sets. Each kind
// takes the set of the model its tree names its parts after: KUBITSURI_K's
// noose "G_KBK_A_P_noose" (set 615, G_KBK_A), KUBITSURI_G's glass
// "G_KBG_A_P_glass" (616), TOBIORI_G's hand "G_TBG_A_P_hand" (618), and
// TOBIORI_K the other TOBIORI model (617, G_TBK_A).
TEST_F(LoadSetIdTablesTest, TheHangingAndFallingGhostsTakeTheirModelsSets)
{
    struct Case {
        const char* kind;
        int32_t type, set;
    } cases[] = {{"KUBITSURI_K", 52, 615}, {"KUBITSURI_G", 53, 616}, {"TOBIORI_K", 54, 617}, {"TOBIORI_G", 55, 618}};
    for (const Case& c : cases) {
        EXPECT_EQ(m_helper->FindCharacterLoadSet(c.type), c.set) << c.kind;
        EXPECT_EQ(m_helper->GetCharacterId(c.set), c.type) << c.kind;
    }
}

}  // namespace
