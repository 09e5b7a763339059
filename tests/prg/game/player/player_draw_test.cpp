// The player's draw and its attached model: the raised Finder's overlay,
// the default draw, the attached model queued only while the character is
// drawn, the attached model following the joints both skeletons map, the
// draw entry's dispatch, and the attention that outlasts the hold.
#include "game/player/player_object.h"

#include <gtest/gtest.h>

#include <vector>

#include "game/camera/camera_manager.h"
#include "character/camera/camera_request.h"
#include "character/character_draw.h"
#include "character/character_manager.h"
#include "character/model/model_reference.h"
#include "graphics/model/game_model_object.h"
#include "graphics/frame/render_frame.h"
#include "player_rig.h"
#include "support/setup_queue_scope.h"
#include "qmgl/model/g1m/g1m_model.h"
#include "qmgl/model/model_object.h"
#include "support/model/g1m_model_fixture.h"
#include "support/model/g1m_writer.h"
#include "system/memory/arenas.h"

namespace {

using Game::Player::PlayerObject;

Character::CharacterUpdateContext PlayerDrawStep() { return testsupport::PlayerStep(); }

Math::Matrix44 Translation(float x)
{
    Math::Matrix44 m{{{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}}};
    m.r[3].x = x;
    return m;
}

// A skeleton whose joint map is `ids` (negative: the id has no joint) over
// as many joints as the map names.
std::vector<uint8_t> MappedModelFile(const std::vector<int16_t>& ids)
{
    testsupport::G1MWriter writer;
    writer.FileVersion("3300");
    testsupport::G1MSkeletonSpec skeleton;
    skeleton.ids = ids;
    int16_t joints = 0;
    for (int16_t id : ids)
        joints = id + 1 > joints ? static_cast<int16_t>(id + 1) : joints;
    skeleton.joints.resize(static_cast<size_t>(joints));
    writer.Chunk("G1MS", "0100", testsupport::G1MSkeletonBody(skeleton));
    return writer.Build();
}

// The character side reaches its model's joints through the motion code's
// table; this one answers from the factory-made object, false for an id
// the model's map leaves out.
const Graphics::ModelOperationTable& FactoryModelOperations()
{
    static const Graphics::ModelOperationTable table = [] {
        Graphics::ModelOperationTable t;
        t.getJointMatrix = [](qmgl::CModelObject* model, int32_t id, Math::Matrix44* out) {
            const Graphics::ModelControlTable* control =
                Graphics::GetModelControlTable(Graphics::GetModelControlTable(0)->getKind(model));
            const Math::Matrix44* m = control != nullptr ? control->getJointMatrix(model, id) : nullptr;
            if (m == nullptr)
                return false;
            *out = *m;
            return true;
        };
        return t;
    }();
    return table;
}

// A player over the rig, a frame record, and model data for the character
// and its attached model (released after the player goes).
struct DrawRig {
    testsupport::PlayerRig rig;
    std::vector<qmgl::CG1MModel*> data;
    Graphics::ModelObjectHandle characterModel;

    ~DrawRig()
    {
        if (rig.character != nullptr) {
            rig.character->model = nullptr;
            rig.character->modelOps = nullptr;
            // The player object releases its attached model with itself.
            Character::CharacterManager::ReleaseCharacter(rig.character);
            rig.character = nullptr;
        }
        Graphics::DestroyModelObject(&characterModel);
        for (qmgl::CG1MModel* model : data)
            model->ReleaseReference();
    }
    qmgl::CG1MModel* Load(const std::vector<int16_t>& ids)
    {
        qmgl::CG1MModel* model = testsupport::LoadModelImage(MappedModelFile(ids), System::get_character_allocator());
        EXPECT_NE(model, nullptr);
        if (model != nullptr)
            data.push_back(model);
        return model;
    }
    // Gives the character a model of its own with the map `ids`.
    void GiveCharacterModel(const std::vector<int16_t>& ids)
    {
        characterModel =
            Graphics::CreateModelObject(System::get_character_allocator(), Load(ids), nullptr, nullptr, nullptr);
        ASSERT_NE(characterModel.object, nullptr);
        rig.character->model = characterModel.object;
        rig.character->modelOps = &FactoryModelOperations();
    }
};

TEST(PlayerDraw, TheOverlayDrawsOnlyWhileRaisedAndTheAttachedModelOnlyWhileTheCharacterShows)
{
    struct Case {
        const char* name;
        int32_t kind;
        bool raised;
        bool attached;
        float transparency;
        bool drawnNormally;
        bool queued;
    };
    const Case cases[] = {
        {"down, drawn", 0, false, true, 1.0f, true, true},
        {"raised, drawn", 0, true, true, 1.0f, true, true},
        {"kind 3 raised", 3, true, true, 1.0f, true, true},
        {"no attached model", 0, true, false, 1.0f, true, false},
        {"invisible", 0, false, true, 0.0f, true, false},
        {"flag bit 0 clear", 2, false, true, 1.0f, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DrawRig d;
        PlayerObject* player = d.rig.Make(c.kind);
        ASSERT_NE(player, nullptr);
        if (c.attached) {
            player->SetAttachedModel(d.Load({0, 1, 2}));
            ASSERT_NE(player->GetAttachedModel(), nullptr);
        }
        if (c.raised)
            player->RaiseFinder();
        d.rig.character->transparency = c.transparency;
        if (c.drawnNormally)
            d.rig.character->flags |= 1u;
        else
            d.rig.character->flags &= ~1u;
        // The kind-3 Finder's draw lets a waiting shot's photograph go.
        player->GetAltFinder().photoPending = true;
        Graphics::RenderFrame frame;
        Character::DrawCharacter(d.rig.character, &frame);
        if (c.kind == 3) {
            EXPECT_EQ(player->GetAltFinder().photoPending, !c.raised);
            EXPECT_EQ(player->GetFinder().overlayCalls, 0) << "only the kind's own Finder draws";
        } else {
            EXPECT_EQ(player->GetFinder().overlayCalls, c.raised ? 1 : 0);
            EXPECT_TRUE(player->GetAltFinder().photoPending) << "only the kind's own Finder draws";
        }
        const std::vector<qmgl::CModelObject*>& queue = frame.modelQueues[Graphics::kContactShadowQueue];
        if (c.queued) {
            ASSERT_EQ(queue.size(), 1u);
            EXPECT_EQ(queue[0], player->GetAttachedModel());
        } else {
            EXPECT_TRUE(queue.empty());
        }
        // Without a model of its own the character's default draw queues nothing.
        EXPECT_TRUE(frame.modelQueues[Graphics::kDeferredQueue].empty());
    }
}

TEST(PlayerDraw, TheDefaultDrawQueuesTheCharactersModelAndANullFrameIsSkipped)
{
    DrawRig d;
    PlayerObject* player = d.rig.Make(0);
    ASSERT_NE(player, nullptr);
    d.GiveCharacterModel({0, 1});
    player->SetAttachedModel(d.Load({0, 1}));
    Graphics::RenderFrame frame;
    player->Draw(&frame, d.rig.character);
    ASSERT_EQ(frame.modelQueues[Graphics::kDeferredQueue].size(), 1u);
    EXPECT_EQ(frame.modelQueues[Graphics::kDeferredQueue][0], d.characterModel.object);
    // The character's own model casts into both shadow lists (its flags at
    // start ask for them), then the player's attached model follows.
    ASSERT_EQ(frame.modelQueues[Graphics::kContactShadowQueue].size(), 2u);
    EXPECT_EQ(frame.modelQueues[Graphics::kContactShadowQueue][0], d.characterModel.object);
    player->Draw(nullptr, d.rig.character);
    player->Draw(&frame, nullptr);
    EXPECT_EQ(frame.modelQueues[Graphics::kContactShadowQueue].size(), 2u) << "no character, nothing appended";

    // A character without a work of its own gets the default draw.
    Character::CharacterObject* other = Character::CharacterManager::CreateCharacter(7, 30, 0);
    ASSERT_NE(other, nullptr);
    other->model = d.characterModel.object;
    Character::DrawCharacter(other, &frame);
    EXPECT_EQ(frame.modelQueues[Graphics::kDeferredQueue].size(), 2u);
    other->model = nullptr;
    Character::CharacterManager::ReleaseCharacter(other);
    Character::DrawCharacter(nullptr, &frame);
}

TEST(PlayerDraw, TheAttachedModelTakesOnlyTheJointsBothMapsHold)
{
    DrawRig d;
    PlayerObject* player = d.rig.Make(0);
    ASSERT_NE(player, nullptr);
    // The character maps ids 0, 1, 3 and 4; the attached model 0, 2, 3, 4, 5.
    d.GiveCharacterModel({0, 1, -1, 2, 3, -1});
    player->SetAttachedModel(d.Load({0, -1, 1, 2, 3, 4}));
    qmgl::CModelObject* attached = player->GetAttachedModel();
    ASSERT_NE(attached, nullptr);
    const Graphics::ModelControlTable* control = Graphics::GetModelControlTable(0);
    const Graphics::ModelControlTable* own = Graphics::GetModelControlTable(control->getKind(attached));
    for (int32_t id = 0; id < 6; ++id) {
        d.characterModel.control->setJointMatrix(d.characterModel.object, id, Translation(10.0f + id));
        own->setJointMatrix(attached, id, Translation(-1.0f));
    }
    d.rig.character->Update(d.rig.character, PlayerDrawStep());
    struct Expect {
        int32_t id;
        float x;  // -1: left as it was
    };
    const Expect expected[] = {{0, 10.0f}, {2, -1.0f}, {3, 13.0f}, {4, 14.0f}, {5, -1.0f}};
    for (const Expect& e : expected) {
        const Math::Matrix44* m = own->getJointMatrix(attached, e.id);
        ASSERT_NE(m, nullptr) << e.id;
        EXPECT_FLOAT_EQ(m->r[3].x, e.x) << "id " << e.id;
    }
    EXPECT_EQ(own->getJointMatrix(attached, 1), nullptr) << "the attached map has no id 1";
}

TEST(PlayerDraw, ReplacingOrClearingTheAttachedModelReleasesTheOldOne)
{
    DrawRig d;
    qmgl::IMemoryAllocator* arena = System::get_character_allocator();
    // What a player character without an attached model gives back.
    ASSERT_NE(d.rig.Make(1, 2), nullptr);
    const int32_t plain = arena->GetAllocationCount();
    Character::CharacterManager::ReleaseCharacter(d.rig.character);
    const int32_t plainRelease = plain - arena->GetAllocationCount();

    PlayerObject* player = d.rig.Make(1);
    ASSERT_NE(player, nullptr);
    qmgl::CG1MModel* data = d.Load({0, 1});
    const int32_t withData = arena->GetAllocationCount();
    player->SetAttachedModel(data);
    ASSERT_NE(player->GetAttachedModel(), nullptr);
    const int32_t withOne = arena->GetAllocationCount();
    EXPECT_GT(withOne, withData) << "the model object lives in the character arena";
    player->SetAttachedModel(data);
    EXPECT_EQ(arena->GetAllocationCount(), withOne) << "the first model went when the second came";
    player->SetAttachedModel(nullptr);
    EXPECT_EQ(player->GetAttachedModel(), nullptr);
    EXPECT_EQ(arena->GetAllocationCount(), withData);
    player->SetAttachedModel(data);
    Character::CharacterManager::ReleaseCharacter(d.rig.character);
    d.rig.character = nullptr;
    EXPECT_EQ(arena->GetAllocationCount(), withOne - plainRelease - (withOne - withData))
        << "the player object takes its attached model along";
}

// The frames in flight queue the attached model for the contact shadow: a
// cleared one stays in its arena until the render side's passes have passed
// them, then goes on the update side.
TEST(PlayerDraw, AClearedAttachedModelOutlivesTheFramesInFlight)
{
    DrawRig d;
    const testsupport::SetupQueueScope scope(d.rig.Context());
    System::ResourceSetupQueue* queue = scope.Get();
    ASSERT_NE(queue, nullptr);
    PlayerObject* player = d.rig.Make(1);
    ASSERT_NE(player, nullptr);
    player->SetAttachedModel(d.Load({0, 1}));
    ASSERT_NE(player->GetAttachedModel(), nullptr);
    Graphics::RenderFrame frame;
    frame.modelQueues[Graphics::kContactShadowQueue].push_back(player->GetAttachedModel());
    qmgl::IMemoryAllocator* arena = System::get_character_allocator();
    const int32_t held = arena->GetAllocationCount();
    player->SetAttachedModel(nullptr);
    EXPECT_EQ(player->GetAttachedModel(), nullptr);
    testsupport::ExpectHeldThroughTheFramesInFlight(queue, [arena] { return arena->GetAllocationCount(); }, held);
    EXPECT_EQ(queue->CountDataDestroys(), 0);
}

TEST(PlayerDraw, AttentionOutlastsTheHoldWhileRaisedAndLetsGoOfAReleasedTarget)
{
    testsupport::PlayerRig rig;
    PlayerObject* player = rig.Make(0);
    ASSERT_NE(player, nullptr);
    Character::CharacterObject* holder = Character::CharacterManager::CreateCharacter(2, 20, 0);
    ASSERT_NE(holder, nullptr);
    holder->SetWorldMatrix(Math::Matrix44{{{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {50, 0, 0, 1}}});
    Character::ActLink& link = rig.character->GetActLink();
    link.linked = 1;
    link.attackerSide = 0;
    link.partner = holder;
    player->RaiseFinder();
    rig.RunFpsCamera();
    rig.character->Update(rig.character, PlayerDrawStep());
    EXPECT_EQ(player->GetAttentionTarget(), holder);
    link.linked = 0;
    link.partner = nullptr;
    Game::Camera::CameraManager::ClearFpsAimPoint();
    // 30 ticks of 1/30 s at 60 updates a second: the point stays for 59
    // more frames.
    for (int frame = 0; frame < 59; ++frame) {
        rig.character->Update(rig.character, PlayerDrawStep());
        Math::Vector4 point{};
        ASSERT_TRUE(Game::Camera::CameraManager::GetFpsAimPoint(&point, nullptr)) << frame;
        EXPECT_FLOAT_EQ(point.x, 50.0f);
    }
    rig.character->Update(rig.character, PlayerDrawStep());
    Math::Vector4 point{};
    EXPECT_FALSE(Game::Camera::CameraManager::GetFpsAimPoint(&point, nullptr)) << "the timer ran out";

    link.linked = 1;
    link.partner = holder;
    rig.character->Update(rig.character, PlayerDrawStep());
    link.linked = 0;
    link.partner = nullptr;
    Character::CharacterManager::ReleaseCharacter(holder);
    EXPECT_EQ(player->GetAttentionTarget(), nullptr) << "the handle lets go of a released character";
    Game::Camera::CameraManager::ClearFpsAimPoint();
    rig.character->Update(rig.character, PlayerDrawStep());
    EXPECT_FALSE(Game::Camera::CameraManager::GetFpsAimPoint(&point, nullptr)) << "no target, no point";
}

}  // namespace
