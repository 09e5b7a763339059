// The template's items and effects loaded as the game loads them: each
// load set made by the factory table from a row that names the template's
// files, its files read by the resource loaders from the template content
// in a temporary "RES:" tree and set up with the game renderer; every set
// becomes ready and publishes what the game then takes from it (the items'
// models, the hair's script, the effect packages, the item data block that
// the common bank binds).
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "effect/data/effect_data_resource.h"
#include "item/item_kinds.h"
#include "item/item_object.h"
#include "item/script/item_script.h"
#include "prg/system/load_set_rows_fixture.h"
#include "qmgl/effect/effect_handle.h"
#include "support/content/template_content.h"
#include "support/content/world/template_items.h"
#include "support/effect/emitter_set_reader_scope.h"
#include "support/file/content_table_scope.h"
#include "support/loadset/game_services_scope.h"
#include "system/bank/bank_kinds.h"
#include "system/loadset/load_set.h"
#include "system/loadset/load_set_manager.h"
#include "system/loadset/load_set_slots.h"
#include "system/resource/file/file_data_resource.h"

namespace {

namespace files = testsupport::template_files;

// The content rows the test gives the template's files, each in its
// folder's range of the game's table.
struct FileRow {
    int32_t index;
    const char* path;
};
constexpr int32_t kItemDataRow = 27;
constexpr int32_t kCameraModelRow = 100;
constexpr int32_t kFilmModelRow = 101;
constexpr int32_t kHairScriptRow = 102;
constexpr int32_t kFlashLightModelRow = 103;
constexpr int32_t kCommonEffectsRow = 492;
constexpr int32_t kGhostEffectsRow = 500;
constexpr int32_t kStageEffectsRow = 608;
const FileRow kFileRows[] = {
    {kItemDataRow, files::kItemKindData},     {kCameraModelRow, files::kCameraModel},
    {kFilmModelRow, files::kFilmModel},       {kHairScriptRow, files::kHairScript},
    {kFlashLightModelRow, files::kFlashLightModel},
    {kCommonEffectsRow, files::kCommonEffects}, {kGhostEffectsRow, files::kGhostEffects},
    {kStageEffectsRow, files::kStageEffects},
};

// The sets of the mission's items and effects, and the position of each
// set's row that names the template's file.
constexpr int32_t kCommonEffectSet = Game::kCommonEffectSet;
constexpr int32_t kCommonDataSet = Game::kCommonDataSet;
constexpr int32_t kFlashLightSet = 640;
constexpr int32_t kCameraSet = 642;
constexpr int32_t kFilmSet = 681;
constexpr int32_t kHairSet = 702;
constexpr int32_t kGhostSet = 590;
constexpr int32_t kStageSet = 711;
constexpr int32_t kCommonEffectPosition = 1;
constexpr int32_t kSecondCommonDataPosition = 4;
constexpr int32_t kItemModelPosition = 0;
constexpr int32_t kItemScriptPosition = 2;
constexpr int32_t kCharacterEffectPosition = 5;
constexpr int32_t kStageEffectPosition = 9;

class TemplateItemSetsTest : public qmtest::LoadSetRowsFixture {
protected:
    void SetUp() override
    {
        LoaderFixture::SetUp();
        testsupport::TemplateContent(temp.Path()).WriteAll();
        // The scope copies the paths.
        std::vector<std::string> paths;
        for (const FileRow& row : kFileRows)
            paths.push_back(std::string("RES:/") + row.path);
        std::vector<testsupport::ContentRow> rows(kStageEffectsRow + 1, testsupport::ContentRow{nullptr});
        for (size_t i = 0; i < paths.size(); ++i)
            rows[kFileRows[i].index].path = paths[i].c_str();
        InstallRows(rows, m_setFiles);
    }

    void ReleaseGameState() override { Item::BindItemKindData(nullptr, 0); }

    // Loads every set of m_setFiles and runs frames until all are ready.
    bool LoadAll()
    {
        std::vector<const LoadSet*> sets;
        for (const SetFile& file : m_setFiles) {
            const LoadSet* set = m_manager->Load(file.set, System::get_game_allocator(), 0);
            EXPECT_NE(set, nullptr) << "set " << file.set;
            sets.push_back(set);
        }
        return RunUntilReady(sets);
    }

    const LoadSet* Set(int32_t index) const { return m_manager->FindLoadSet(static_cast<uint32_t>(index), 0); }

    // The effect packages' emitter sets are read with no effect system.
    testsupport::EmitterSetReaderScope m_emitterSetReaders;

    const std::vector<SetFile> m_setFiles = {
        {kCommonEffectSet, kCommonEffectPosition, kCommonEffectsRow},
        {kCommonDataSet, kSecondCommonDataPosition, kItemDataRow},
        {kFlashLightSet, kItemModelPosition, kFlashLightModelRow},
        {kCameraSet, kItemModelPosition, kCameraModelRow},
        {kFilmSet, kItemModelPosition, kFilmModelRow},
        {kHairSet, kItemScriptPosition, kHairScriptRow},
        {kGhostSet, kCharacterEffectPosition, kGhostEffectsRow},
        {kStageSet, kStageEffectPosition, kStageEffectsRow},
    };
    testsupport::GameBankServicesScope m_bankServices;
};

TEST_F(TemplateItemSetsTest, TheItemSetsPublishTheirModelsAndTheHairItsScript)
{
    ASSERT_TRUE(LoadAll());
    for (const int32_t index : {kFlashLightSet, kCameraSet, kFilmSet}) {
        const LoadSet* set = Set(index);
        ASSERT_NE(set, nullptr) << index;
        EXPECT_NE(set->FindModelData(), nullptr) << "set " << index << ": the item's model";
    }
    const LoadSet* hair = Set(kHairSet);
    ASSERT_NE(hair, nullptr);
    System::FileDataResource<void>* script = hair->FindScriptData();
    ASSERT_NE(script, nullptr);
    ASSERT_NE(script->GetData(), nullptr);
    // Thrown as a projectile throws it: the script runs and flies the hair
    // toward its target.
    Item::ItemObject target(0);
    Item::ItemScript* thrown =
        Item::CreateItemScript(System::get_game_allocator(), script, script->GetData(), script->GetDataSize());
    ASSERT_NE(thrown, nullptr);
    thrown->target = &target;
    thrown->targetPosition = {0.0f, 0.0f, 10.0f, 0.0f};
    thrown->Start("SHOOT", 5, 0);
    EXPECT_TRUE(thrown->IsRunning());
    for (int step = 0; step < 10; ++step)
        thrown->Update(1.0f / 60.0f);
    EXPECT_TRUE(thrown->IsRunning());
    EXPECT_GT(target.world.r[3].z, 0.0f) << "the hair has flown toward the target";
    Item::DestroyItemScript(thrown, System::get_game_allocator());
}

TEST_F(TemplateItemSetsTest, TheEffectSetsPublishEveryEffectByItsName)
{
    ASSERT_TRUE(LoadAll());
    struct Case {
        const char* what;
        int32_t set;
        std::vector<std::string> names;
    };
    const Case cases[] = {
        {"common", kCommonEffectSet, files::EffectNamesOf(files::kCommonEffects)},
        {"stage", kStageSet, files::EffectNamesOf(files::kStageEffects)},
        {"ghost", kGhostSet, files::EffectNamesOf(files::kGhostEffects)},
    };
    for (const Case& c : cases) {
        const LoadSet* set = Set(c.set);
        ASSERT_NE(set, nullptr) << c.what;
        const auto* effects =
            static_cast<const Effect::EffectDataResource*>(set->FindPublishedInChain(System::kSlotEffectData));
        ASSERT_NE(effects, nullptr) << c.what;
        ASSERT_EQ(effects->GetEffectCount(), static_cast<int32_t>(c.names.size())) << c.what;
        for (size_t i = 0; i < c.names.size(); ++i) {
            EXPECT_EQ(effects->FindEffect(c.names[i].c_str()), static_cast<int32_t>(i)) << c.what << ": " << c.names[i];
            const qmgl::CEffectHandle* effect = effects->GetEffect(static_cast<int32_t>(i));
            ASSERT_NE(effect, nullptr) << c.what << ": " << c.names[i];
            EXPECT_GT(effect->GetInstanceCount(), 0u) << c.what << ": " << c.names[i];
        }
    }
}

// Mended: the common bank bound only the character table of the common
// data; the item data block (its second file) stayed unbound, so no item
// had hit values. It is bound beside the character table now.
TEST_F(TemplateItemSetsTest, TheCommonBankBindsTheItemDataBlock)
{
    ASSERT_TRUE(LoadAll());
    EXPECT_EQ(Item::GetItemKindData(Item::FindItemKind("KAGOME_HAIR")), nullptr) << "nothing bound before";
    Game::CommonBankManager::PublishCommonTables();
    const uint8_t* hair = Item::GetItemKindData(Item::FindItemKind("KAGOME_HAIR"));
    ASSERT_NE(hair, nullptr);
    uint32_t words[2] = {};
    std::memcpy(words, hair, sizeof(words));
    EXPECT_NE(words[0], 0u) << "the hair's hit flags";
    EXPECT_GT(static_cast<int32_t>(words[1]), 0) << "the hair's damage";
    for (const char* kind : {"VOZI_CAMERA", "PUT_FILM"})
        EXPECT_NE(Item::GetItemKindData(Item::FindItemKind(kind)), nullptr) << kind;
    EXPECT_EQ(Item::GetItemKindData(Item::FindItemKind("KILLER_KNIFE")), nullptr) << "a kind the block lacks";
}

}  // namespace
