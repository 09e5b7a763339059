// The character's cloth controls reach the cloth of its main model and of
// every attached model that has cloth, in the order each control asks for.
#include <gtest/gtest.h>

#include <vector>

#include "../../qmgl/cloth/cloth_fake_parts.h"
#include "character/character_manager.h"
#include "character/model/model_reference.h"
#include "qmgl/cloth/cloth_set.h"
#include "support/arena_scope.h"
#include "support/engine_context_scope.h"
#include "support/model/g1m_model_fixture.h"
#include "support/recording_allocator.h"

namespace {

using Character::CharacterManager;
using Character::CharacterObject;

// A model with one spring sheet rooted at joint 0, and its cloth set.
struct CharacterClothRig {
    testsupport::EngineContextScope engine;
    testsupport::RecordingAllocator allocator;
    clothtest::FakeAttachment attachment;
    qmgl::CG1MModel* model = nullptr;
    Math::Matrix44 joints[2];
    qmgl::ClothModelLink link;
    qmgl::CClothSet* set = nullptr;

    CharacterClothRig()
    {
        model = testsupport::LoadModelImage(testsupport::JointModelFile(2,
                                                                        [](testsupport::G1MWriter& writer) {
                                                                            writer.Chunk("NUNO", "6200",
                                                                                         testsupport::G1MEntryList(
                                                                                             {testsupport::G1MClothEntry(
                                                                                                 1, {{0, {}}})}));
                                                                        }),
                                            &allocator);
        EXPECT_NE(model, nullptr);
        for (Math::Matrix44& m : joints)
            m = Math::IdentityMatrix();
        link.modelData = model;
        link.jointMatrices = joints;
        set = qmgl::CClothSet::Create(&link, &attachment, &allocator, 0, false, false, false,
                                      clothtest::FakeCreators());
        EXPECT_NE(set, nullptr);
    }
    ~CharacterClothRig()
    {
        if (set != nullptr)
            qmgl::CClothSet::Destroy(set);
        if (model != nullptr)
            model->ReleaseReference();
    }
    clothtest::FakePart* Part() const { return static_cast<clothtest::FakePart*>(set->GetPart(0, 0)); }
};

// The model operations of a model object that is its rig's address.
const Graphics::ModelOperationTable& ClothOperations()
{
    static const Graphics::ModelOperationTable table = [] {
        Graphics::ModelOperationTable t;
        t.getClothSet = [](qmgl::CModelObject* model) { return reinterpret_cast<CharacterClothRig*>(model)->set; };
        return t;
    }();
    return table;
}

TEST(CharacterCloth, ControlsReachTheMainAndEveryAttachedModelWithCloth)
{
    testsupport::ArenaScope arenas;
    CharacterManager::Initialize();
    CharacterObject* c = CharacterManager::CreateCharacter(12, 1, 0);
    ASSERT_NE(c, nullptr);
    CharacterClothRig main;
    CharacterClothRig attached;
    ASSERT_NE(main.set, nullptr);
    ASSERT_NE(attached.set, nullptr);
    c->model = &main;
    c->modelOps = &ClothOperations();
    // An attached model without an operation table has no cloth.
    c->attachedModels.push_back({nullptr, &c->blend0, nullptr});
    c->attachedModels.push_back({nullptr, &attached, &ClothOperations()});

    c->SetClothState(2);
    c->ClearClothParameter();
    for (CharacterClothRig* rig : {&main, &attached}) {
        EXPECT_EQ(rig->Part()->GetOwnerState(), 2);
        EXPECT_EQ(rig->Part()->GetOwnerParameter(), -1.0f);
        rig->Part()->SetFlags(qmgl::ClothPartFlag::kResetRequest, false);
    }

    // A reset, one settling step of 0.01 s, then the state.
    c->ResetClothToState(5);
    for (CharacterClothRig* rig : {&main, &attached}) {
        EXPECT_NE(rig->Part()->GetFlags() & qmgl::ClothPartFlag::kResetRequest, 0u);
        EXPECT_EQ(rig->Part()->steps, std::vector<float>{0.01f});
        EXPECT_EQ(rig->Part()->GetOwnerState(), 5);
    }
    c->model = nullptr;
    c->attachedModels.clear();
    CharacterManager::Shutdown();
}

}  // namespace
