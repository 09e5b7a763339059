// A character set up from a model package keeps the package's names: its
// costume parts swap when she is soaked, her footwear is chosen, a part is
// found by name, and a facial motion named after one of the package's
// models advances and plays on that model.
#include "character/model/package_model_data.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "character/character_manager.h"
#include "character/character_update.h"
#include "character/model/character_model_data.h"
#include "character/model/character_model_setup.h"
#include "character/model/character_wet_look.h"
#include "character/model/model_reference.h"
#include "character/motion/shape_motion_scheduler.h"
#include "graphics/model/wet_costume.h"
#include "support/arena_scope.h"
#include "support/file/file_image.h"
#include "support/model/g1a_writer.h"
#include "support/model/g1m_model_fixture.h"
#include "support/package_writer.h"
#include "support/recording_allocator.h"
#include "system/memory/arenas.h"
#include "system/resource/model_package_resource.h"
#include "system/resource/motion_package_resource.h"

namespace {

using Character::CharacterManager;
using Character::CharacterObject;

// The costume (entry 0) and its parts: its dry and wet halves, the face,
// and her socks and shoes.
const std::vector<std::string> kNames = {"H_DIZ_A",      "H_DIZ_A_P_dry",       "H_DIZ_A_P_wet",
                                         "H_DIZ_A_face", "H_DIZ_A_P_socks_dry", "H_DIZ_A_P_shoes_dry"};

class PackageModelDataTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        CharacterManager::Initialize();
        testsupport::ModelPackageSpec spec;
        spec.names = kNames;
        spec.blobs = {testsupport::JointModelFile(3)};
        for (size_t i = 0; i < kNames.size(); ++i)
            spec.entries.push_back(testsupport::ModelPackageEntrySpec{-2, 0, -1, -1});
        testsupport::GiveImage(&m_package, System::get_character_allocator(),
                               testsupport::BuildModelPackage(spec).bytes);
        m_package.TrySetup(nullptr);
        ASSERT_EQ(m_package.GetEntryCount(), kNames.size());
        m_character = CharacterManager::CreateCharacter(1, 1, 0);
        ASSERT_NE(m_character, nullptr);
        Character::SetupModelFromPackage(m_character, &m_package);
        ASSERT_NE(m_character->model, nullptr);
        ASSERT_EQ(m_character->attachedModels.size(), kNames.size() - 1);
    }
    void TearDown() override
    {
        if (m_character != nullptr)
            Character::ReleaseCharacterModels(m_character);
        CharacterManager::Shutdown();
    }

    int64_t Part(const char* name) const { return m_character->FindPartIndex(name, std::strlen(name)); }

    testsupport::ArenaScope m_arenas;
    System::ModelPackageResource m_package{"RES:/character/H_DIZ_A/H_DIZ_A.gmpk", System::get_character_allocator()};
    CharacterObject* m_character = nullptr;
};

TEST_F(PackageModelDataTest, PartsAreTheEntriesAfterTheCostume)
{
    struct Case {
        const char* name;
        int64_t part;
    } cases[] = {{"H_DIZ_A_P_dry", 0},       {"H_DIZ_A_P_wet", 1}, {"H_DIZ_A_face", 2},
                 {"H_DIZ_A_P_shoes_dry", 4}, {"H_DIZ_A", -1},      {"H_DIZ_A_P_jyuin", -1}};
    for (const Case& c : cases)
        EXPECT_EQ(Part(c.name), c.part) << c.name;
}

TEST_F(PackageModelDataTest, ASoakedCostumeShowsItsWetPart)
{
    Character::UpdateWetCostumeParts(*m_character, true, Graphics::WetClothSource{}, 1.0f);
    EXPECT_EQ(m_character->partVisible, (std::vector<uint8_t>{0, 1, 1, 1, 1})) << "wet";
    Character::UpdateWetCostumeParts(*m_character, false, Graphics::WetClothSource{}, 0.0f);
    EXPECT_EQ(m_character->partVisible, (std::vector<uint8_t>{1, 0, 1, 1, 1})) << "dry again";
}

TEST_F(PackageModelDataTest, SheWearsHerShoesOrHerSocksAlone)
{
    Character::ChooseFootwearParts(*m_character, false);
    EXPECT_EQ(m_character->partVisible, (std::vector<uint8_t>{1, 1, 1, 0, 1})) << "shoes";
    Character::ChooseFootwearParts(*m_character, true);
    EXPECT_EQ(m_character->partVisible, (std::vector<uint8_t>{1, 1, 1, 1, 0})) << "bare foot: socks";
}

TEST_F(PackageModelDataTest, AFacialMotionPlaysOnTheModelItIsNamedAfter)
{
    Character::InitializeShapeMotionScheduler(m_arenas.Context(), 32, 0);
    testsupport::G1ASpec face;
    face.kind = Animation::kShapeMotionKind;
    face.duration = 2.0f;
    testsupport::ItemPackageSpec items;
    items.items = {testsupport::BuildG1A(face).bytes};
    items.nameIndex = testsupport::BuildNameIndexBlock({"H_DIZ_A_face"});
    testsupport::RecordingAllocator allocator;
    testsupport::RecordingAllocator images;
    {
        System::MotionPackageResource clips{"RES:/motion/F_T.gapk", &allocator};
        testsupport::GiveImage(&clips, &images, testsupport::BuildItemPackage(items).bytes);
        clips.Parse();
        m_character->shapeMotion.SetPackage(&clips);
        ASSERT_TRUE(m_character->shapeMotion.SetMotionByName("H_DIZ_A_face", 12, 0.0f, 0.0f, 1.0f));
        Character::CharacterUpdateContext context;
        context.dt = context.realDt = 0.25f;
        CharacterObject::DefaultUpdate(m_character, context);
        Character::WaitShapeMotionJobs();
        EXPECT_FLOAT_EQ(m_character->shapeMotion.GetTime(), 0.25f) << "the motion advanced";
        EXPECT_EQ(m_character->shapeMotionTarget.model, m_character->attachedModels[2].model)
            << "on the face, model number 3";
        m_character->shapeMotion.SetPackage(nullptr);
    }
    Character::ReleaseShapeMotionScheduler();
}

}  // namespace
