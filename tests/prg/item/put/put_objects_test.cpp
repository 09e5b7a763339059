// Placing objects: the scene-context and load-set gates, the short types'
// vertical scale and the reduced step, the placed items' effect, and the
// finders and releases.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "character/character_manager.h"
#include "character/simple_character_work.h"
#include "item/put/put_scene_context.h"
#include "item/put/dummy_item.h"
#include "item/item_manager.h"
#include "item/put/put_item.h"
#include "item/put/spawned_objects.h"
#include "qmgl/core/math/trig.h"
#include "prg/item/put/put_objects_rig.h"
#include "support/log_capture.h"
#include "support/loadset/bank_rig.h"
#include "support/effect/effect_manager_rig.h"
#include "support/item/item_manager_scope.h"
#include "support/loadset/test_load_set.h"
#include "qmgl/core/file/stream/byte_array_input_stream.h"
#include "qmgl/model/animation/g1a_animation.h"
#include "qmgl/model/g1m/g1m_loader.h"
#include "qmgl/model/g1m/g1m_model.h"
#include "qmgl/model/model_object.h"
#include "qmgl/model/pose/joint_record.h"
#include "support/model/g1a_writer.h"
#include "support/model/g1m_writer.h"
#include "support/model/skeleton_builder.h"
#include "support/recording_allocator.h"

namespace {

using namespace puttest;
using Item::PutItem;
using Math::Vector4;

class PutObjectsTest : public PutObjectsRig {};


TEST_F(PutObjectsTest, NothingIsPutBeforeTheSceneAndNoCharacterBeforeItsItemSetsAreReady)
{
    Ready({testsupport::kRigItemOwner, testsupport::kRigItemSet});
    EXPECT_EQ(PutItem::PutAtPosition(1, kOwnerType, 5, Vector4{}, 0.0f, 0).character, nullptr) << "no scene yet";
    EXPECT_EQ(PutItem::PutAtPosition(4, 31, 5, Vector4{}, 0.0f, 0).item, nullptr);
    EXPECT_EQ(Character::CharacterManager::GetCount(), 1);

    int32_t scene = 0;
    Item::SetPutSceneContext(&scene, owner);
    EXPECT_EQ(PutItem::PutAtPosition(9, kOwnerType, 5, Vector4{}, 0.0f, 0).character, nullptr) << "another kind";
    Character::CharacterObject* placed =
        PutItem::PutAtPosition(1, kOwnerType, 5, Vector4{1.0f, 2.0f, 3.0f, 1.0f}, Math::kHalfPi, 0).character;
    ASSERT_NE(placed, nullptr);
    EXPECT_NEAR(placed->GetWorldMatrix().r[0].z, -1.0f, 1e-6f) << "turned by the yaw";
    EXPECT_EQ(placed->GetWorldMatrix().r[3].y, 2.0f);
}

// The put item's setter and the story's are one: either name arms Put and
// a null context clears the owner with it.
TEST_F(PutObjectsTest, AGhostPutTellsTheLogItAppearedAndOtherCharactersDoNot)
{
    int32_t scene = 0;
    Item::SetPutSceneContext(&scene, owner);
    Ready({testsupport::kRigItemOwner, testsupport::kRigItemSet, kSimpleSet, kDollSet});
    testsupport::LogCapture log;
    EXPECT_EQ(PutItem::PutAtPosition(1, 75, 9, Vector4{}, 0.0f, 3).character, nullptr) << "not in instance 3";
    ASSERT_NE(PutItem::PutAtPosition(1, kOwnerType, 5, Vector4{}, 0.0f, 0).character, nullptr);
    ASSERT_NE(PutItem::PutAtPosition(1, 75, 2, Vector4{}, 0.0f, 0).character, nullptr);
    // The doll is hostile without being spectral: a ghost all the same.
    ASSERT_NE(PutItem::PutAtPosition(1, 65, 4, Vector4{}, 0.0f, 0).character, nullptr);
    EXPECT_EQ(log.LinesStartingWith("ghost: "),
              (std::vector<std::string>{"ghost: appeared, type 75, id 2", "ghost: appeared, type 65, id 4"}));
}

TEST_F(PutObjectsTest, TheSpawnContextIsThePutSceneContext)
{
    Ready({testsupport::kRigItemOwner, testsupport::kRigItemSet});
    int32_t scene = 0;
    PutItem::SetSpawnContext(&scene, owner);
    EXPECT_EQ(Item::GetPutSceneContext(), &scene);
    EXPECT_EQ(Item::GetPutOwner(), owner);
    EXPECT_NE(PutItem::PutAtPosition(1, kOwnerType, 5, Vector4{}, 0.0f, 0).character, nullptr);
    PutItem::SetSpawnContext(nullptr, owner);
    EXPECT_EQ(Item::GetPutOwner(), nullptr);
    EXPECT_EQ(PutItem::PutAtPosition(1, kOwnerType, 6, Vector4{}, 0.0f, 0).character, nullptr);
}

TEST_F(PutObjectsTest, ACharacterWaitsForItsItemSetThenTheSameCallSucceeds)
{
    int32_t scene = 0;
    Item::SetPutSceneContext(&scene, owner);
    Ready({testsupport::kRigItemOwner});
    EXPECT_FALSE(Item::AreDependentLoadSetsReady(testsupport::kRigItemOwner, 0));
    EXPECT_EQ(PutItem::PutAtPosition(1, kOwnerType, 5, Vector4{}, 0.0f, 0).character, nullptr) << "item set loading";
    Ready({testsupport::kRigItemSet});
    EXPECT_TRUE(Item::AreDependentLoadSetsReady(testsupport::kRigItemOwner, 0));
    EXPECT_NE(PutItem::PutAtPosition(1, kOwnerType, 5, Vector4{}, 0.0f, 0).character, nullptr);
    EXPECT_EQ(PutItem::PutAtPosition(1, kOwnerType, 6, Vector4{}, 0.0f, 3).character, nullptr) << "not in instance 3";
}

// A skeleton of five joints (a chain of four) and a motion that holds
// joint 2 at (1, 2, 3): what a placed character poses with.
struct ChainPose {
    testsupport::RecordingAllocator allocator;
    qmgl::CG1MModel* model = nullptr;
    qmgl::CG1AAnimation* motion = nullptr;
    qmgl::CModelObject object;

    ChainPose()
    {
        testsupport::ChainSkeletonSpec spec;
        spec.chainLengths = {4};
        const std::vector<uint8_t> file =
            testsupport::G1MWriter()
                .Chunk("G1MS", "0100", testsupport::G1MSkeletonBody(testsupport::BuildChainSkeleton(spec)))
                .Build();
        qmgl::CByteArrayInputStream modelStream;
        modelStream.Open(file.data(), 0, file.size());
        model = qmgl::LoadG1MModel(&modelStream, nullptr, &allocator, nullptr);
        object.SetModelData(model);

        testsupport::G1ASpec still;
        still.duration = 2.0f;
        still.groups.emplace_back();
        testsupport::G1AEntrySpec entry;
        entry.id = 2;
        entry.track.type = 4;  // rotation x, y, z, w, then translation x, y, z
        entry.track.curves = {testsupport::ConstantCurve(0, 2), testsupport::ConstantCurve(0, 2),
                              testsupport::ConstantCurve(0, 2), testsupport::ConstantCurve(1, 2),
                              testsupport::ConstantCurve(1, 2), testsupport::ConstantCurve(2, 2),
                              testsupport::ConstantCurve(3, 2)};
        still.groups[0].push_back(entry);
        const std::vector<uint8_t> bytes = testsupport::BuildG1A(still).bytes;
        qmgl::CByteArrayInputStream motionStream;
        motionStream.Open(bytes.data(), 0, bytes.size());
        motion = qmgl::LoadG1AAnimation(&motionStream, &allocator);
    }
    ~ChainPose()
    {
        object.ReleaseResources();
        if (motion != nullptr)
            motion->ReleaseReference();
        if (model != nullptr)
            model->ReleaseReference();
    }
};

TEST_F(PutObjectsTest, TheShortTypesStandOnTheirVerticalScaleInEveryPose)
{
    int32_t scene = 0;
    Item::SetPutSceneContext(&scene, owner);
    Ready({testsupport::kRigItemOwner, testsupport::kRigItemSet, kShortSet18, kShortSet14});
    const struct {
        int32_t type;
        float scale;
    } cases[] = {{18, 0.925f}, {14, 0.885f}, {kOwnerType, 1.0f}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.type);
        ChainPose pose;
        ASSERT_NE(pose.model, nullptr);
        ASSERT_NE(pose.motion, nullptr);
        Character::CharacterObject* placed = PutItem::PutAtPosition(1, c.type, 9, Vector4{}, 0.0f, 0).character;
        ASSERT_NE(placed, nullptr);
        // The character poses with a motion started after its placing (a
        // motion start hands the animation object's root settings over).
        placed->motion.BindSkeleton(&pose.object);
        ASSERT_TRUE(placed->motion.PlayMotion(pose.motion, false, 0.0f, 0.0f, 0.5f, 1.0f, false));
        placed->motion.SetRootAxisScale(Vector4{1.0f, 1.0f, 1.0f, 0.0f});
        placed->motion.Update(0.0f, 0.0f);
        placed->motion.ApplyToPose();
        ASSERT_GT(placed->jointBuffer.GetJointCount(), 2);
        const qmgl::S_JOINT_RECORD& hips = placed->jointBuffer.GetRecords()[2];
        EXPECT_NEAR(hips.position.x, 1.0f, 1e-5f);
        EXPECT_NEAR(hips.position.y, 2.0f * c.scale, 1e-5f) << "joint 2 lowered by the type's scale";
        EXPECT_NEAR(hips.position.z, 3.0f, 1e-5f);
        Character::CharacterManager::ReleaseCharacter(placed);
    }
}

TEST_F(PutObjectsTest, PlacedItemsCarryEffect33ExceptKind32AndLoseItOnRelease)
{
    testsupport::EffectManagerRig effects;
    int32_t scene = 0;
    Item::SetPutSceneContext(&scene, owner);
    Item::ItemObject* hozuki = PutItem::PutAtPosition(4, 32, 1, Vector4{}, 0.0f, 0).item;
    ASSERT_NE(hozuki, nullptr);
    EXPECT_EQ(hozuki->effect, -1);
    EXPECT_TRUE(effects.Calls().empty());
    Item::ItemObject* dummy = PutItem::PutAtPosition(4, Item::kItemKindDummyItem, 2, Vector4{5, 6, 7, 1}, 0.0f, 0).item;
    ASSERT_NE(dummy, nullptr);
    EXPECT_NE(Item::GetTypedWork<Item::DummyItem>(dummy), nullptr);
    EXPECT_EQ(dummy->shadow, 0);
    EXPECT_EQ(dummy->owner, owner) << "filed under the put owner";
    const int32_t handle = dummy->effect;
    ASSERT_NE(handle, -1);
    ASSERT_EQ(effects.Calls().size(), 1u);
    EXPECT_EQ(effects.Calls()[0].number, 33);

    Item::ItemKey key = dummy->key;
    EXPECT_EQ(Item::FindSpawnedObject(key).item, dummy);
    Item::ReleaseSpawnedObject(Item::FindSpawnedObject(key));
    EXPECT_FALSE(effects.IsLive(handle)) << "its effect goes with it";
    EXPECT_EQ(Item::FindSpawnedObject(key).item, nullptr);
}

TEST_F(PutObjectsTest, TheFindersKnowCharactersAndPutItemsOnly)
{
    Item::ItemKey key;
    key.kind = 2;
    key.category = 1;
    key.id = 1;
    EXPECT_EQ(Item::FindSpawnedObject(key).character, owner);
    key.category = 2;
    const Item::PutObject none = Item::FindSpawnedObject(key);
    EXPECT_EQ(none.character, nullptr);
    EXPECT_EQ(none.item, nullptr);
    key.category = 1;
    Item::ReleaseSpawnedObject(Item::FindSpawnedObject(key));
    EXPECT_EQ(Character::CharacterManager::GetCount(), 0);
    owner = nullptr;
    Item::ReleaseSpawnedObject(Item::PutObject{});
}

TEST_F(PutObjectsTest, TheReducedStepTypesTakeTheSimpleWork)
{
    int32_t scene = 0;
    Item::SetPutSceneContext(&scene, owner);
    Ready({testsupport::kRigItemOwner, testsupport::kRigItemSet, kSimpleSet});
    // Types 74-76 take the reduced step.
    Character::CharacterObject* simple = PutItem::PutAtPosition(1, 75, 2, Vector4{}, 0.0f, 0).character;
    ASSERT_NE(simple, nullptr);
    EXPECT_NE(dynamic_cast<Character::SimpleCharacterWork*>(simple->work), nullptr);
}

}  // namespace
