// Wind-area registration, activation and the per-character blend: boxes of
// kind 64 and mask 0 registered once, the target kept while it is
// overlapped, non-characters refused, the dummy's values in the step after
// leaving with the from area one second later, dt 0, and the values handed
// to a model's wind state.
#include <gtest/gtest.h>

#include <optional>

#include "character/character_manager.h"
#include "character/character_update.h"
#include "character/model/model_reference.h"
#include "game/environment/wind_area_data.h"
#include "game/environment/wind_area_manager.h"
#include "character/environment/wind_area_blend.h"
#include "qmgl/collision/collision_object.h"
#include "qmgl/collision/collision_system.h"
#include "qmgl/collision/world/collision_world.h"
#include "qmgl/effect/wind/tree_sway.h"
#include "qmgl/effect/wind/wind.h"
#include "support/arena_scope.h"
#include "support/recording_allocator.h"

namespace {

using namespace Game::WindArea;

struct WindAreaManagerOtherRecord {
    Character::CharacterKey key{7, 2, 0};
};

class WindAreaManagerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_arenas.IsComplete());
        m_system = qmgl::CCollisionSystem::Create(&m_collisionArena, 4, nullptr, 64, 0, nullptr);
        ASSERT_NE(m_system, nullptr);
        qmgl::S_COLLISION_WORLD_DESC desc;
        m_world = m_system->CreateWorld(0, &desc);
        ASSERT_NE(m_world, nullptr);
        Character::CharacterManager::Initialize();
        m_character = Character::CharacterManager::CreateCharacter(1, 1, 0);
        ASSERT_NE(m_character, nullptr);
        m_body = m_system->CreateSphere(Math::Vector4{0, 0, 0, 1}, 1.0f);
        m_body->userData = m_character;
        CreateWindAreaManager(m_world);
        ASSERT_NE(GetWindAreaActivationHandler(), nullptr);
        m_resource = &m_storage.emplace("stage.wad", System::get_game_allocator());
        for (int i = 0; i < 2; ++i) {
            WindAreaObject* area = WindAreaObject::Create();
            ASSERT_NE(area, nullptr);
            area->name = i == 0 ? "WindA" : "WindB";
            area->scaling = Math::Vector4{10, 10, 10, 0};
            area->gustDirection = Math::Vector4{1.0f, 0, 0, 0};
            for (int k = 0; k < kGustValueCount; ++k)
                area->gust[k] = static_cast<float>(10 * (i + 1) + k);
            for (int k = 0; k < kSwayValueCount; ++k)
                area->sway[k] = static_cast<float>(100 * (i + 1) + k);
            m_resource->AddArea(area);
            m_areas[i] = area;
        }
    }
    void TearDown() override
    {
        DestroyWindAreaManager();
        Character::CharacterManager::Shutdown();
        m_world->Clear();
        m_storage.reset();
        m_body->ReleaseReference();
        m_world->ReleaseReference();
        m_system->ReleaseReference();
        EXPECT_EQ(m_collisionArena.LiveCount(), 0);
    }

    void Report(qmgl::CCollisionObject* box, bool areaFirst = true)
    {
        if (areaFirst)
            GetWindAreaActivationHandler()->OnEvent(nullptr, box, m_body, 0, nullptr);
        else
            GetWindAreaActivationHandler()->OnEvent(nullptr, m_body, box, 0, nullptr);
    }
    void Report(int area, bool areaFirst = true) { Report(m_resource->boxes[area], areaFirst); }
    WindAreaBlend& Blend() { return m_character->windAreaBlend; }

    testsupport::ArenaScope m_arenas;
    testsupport::RecordingAllocator m_collisionArena;
    qmgl::CCollisionSystem* m_system = nullptr;
    qmgl::CCollisionWorld* m_world = nullptr;
    Character::CharacterObject* m_character = nullptr;
    qmgl::CCollisionObject* m_body = nullptr;
    std::optional<WindAreaDataResource> m_storage;
    WindAreaDataResource* m_resource = nullptr;
    WindAreaObject* m_areas[2] = {};
};

TEST_F(WindAreaManagerTest, BoxesCarryTheWindKindAndRegisterOnce)
{
    qmgl::CCollisionObject* box = m_resource->boxes[0];
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->categoryBits, 64u);
    EXPECT_EQ(box->ignoreMask, 0u);
    const int group = GetWindAreaEventGroup();
    ASSERT_GE(group, 0);
    RemoveWindAreas(m_resource);  // never registered: nothing
    AddWindAreas(m_resource);
    const int32_t once = box->GetReferenceCount();
    EXPECT_NE((box->groupBits >> group) & 1u, 0u);
    AddWindAreas(m_resource);
    EXPECT_EQ(box->GetReferenceCount(), once) << "a second registration adds nothing";
    RemoveWindAreas(m_resource);
    EXPECT_EQ((box->groupBits >> group) & 1u, 0u);
    EXPECT_EQ(box->world, nullptr);
    AddWindAreas(m_resource);
    RemoveAllWindAreas();
    EXPECT_EQ(box->world, nullptr);
}

TEST_F(WindAreaManagerTest, ActivationKeepsTheTargetAndRefusesOthers)
{
    AddWindAreas(m_resource);
    Report(0);
    UpdateWindAreas(0.1f);
    ASSERT_EQ(Blend().target, m_areas[0]);
    for (bool areaFirst : {true, false}) {
        Report(0, areaFirst);
        Report(1, !areaFirst);
        UpdateWindAreas(0.1f);
        EXPECT_EQ(Blend().target, m_areas[0]) << "the target keeps priority while overlapped";
        Report(1, areaFirst);
        Report(0, !areaFirst);
        UpdateWindAreas(0.1f);
        EXPECT_EQ(Blend().target, m_areas[0]);
    }

    // A record that is no character, and a box of the light kind, change nothing.
    WindAreaManagerOtherRecord other;
    qmgl::CCollisionObject* stranger = m_system->CreateSphere(Math::Vector4{0, 0, 0, 1}, 1.0f);
    stranger->userData = &other;
    GetWindAreaActivationHandler()->OnEvent(nullptr, m_resource->boxes[1], stranger, 0, nullptr);
    qmgl::CCollisionObject* lightBox = m_system->CreateSphere(Math::Vector4{0, 0, 0, 1}, 1.0f);
    lightBox->categoryBits = 32;
    lightBox->userData = m_areas[1];
    Report(lightBox);
    qmgl::CCollisionObject* maskedBox = m_system->CreateSphere(Math::Vector4{0, 0, 0, 1}, 1.0f);
    maskedBox->categoryBits = 64;
    maskedBox->ignoreMask = 4;
    maskedBox->userData = m_areas[1];
    Report(maskedBox);
    EXPECT_EQ(Blend().pending, nullptr);
    stranger->ReleaseReference();
    lightBox->ReleaseReference();
    maskedBox->ReleaseReference();
}

TEST_F(WindAreaManagerTest, LeavingGivesTheDummyNextStepAndTheFromAreaASecondLater)
{
    AddWindAreas(m_resource);
    Report(0);
    UpdateWindAreas(0.25f);
    EXPECT_EQ(Blend().from, m_areas[0]) << "from null takes the target at once";
    EXPECT_EQ(Blend().target, m_areas[0]);

    // dt 0 keeps everything, the pending area included.
    Report(1);
    UpdateWindAreas(0.0f);
    EXPECT_EQ(Blend().pending, m_areas[1]);
    EXPECT_EQ(Blend().target, m_areas[0]);
    Report(0);  // the last report of the step wins: back to A
    EXPECT_EQ(Blend().pending, m_areas[0]);
    UpdateWindAreas(0.25f);
    EXPECT_EQ(Blend().target, m_areas[0]);
    EXPECT_EQ(Blend().pending, nullptr);
    EXPECT_EQ(Blend().weight, 0.0f);

    // Leave every area: the dummy is the target in the next step.
    UpdateWindAreas(0.25f);
    WindAreaObject* dummy = GetDummyWindArea();
    ASSERT_NE(dummy, nullptr);
    EXPECT_EQ(dummy->name, "DUMMY AREA");
    ASSERT_EQ(Blend().target, dummy);
    EXPECT_EQ(Blend().from, m_areas[0]);
    qmgl::CWind wind;
    qmgl::S_TREE_SWAY_PARAMS sway{};
    sway.amplitudeScale = 9.0f;
    ApplyWindToModel(Blend(), &wind, &sway);
    EXPECT_EQ(wind.GetMaxPower(), 0.0f) << "the dummy's power is 0";
    EXPECT_FLOAT_EQ(wind.GetTargetDirection()[2], 1.0f);
    EXPECT_FLOAT_EQ(wind.GetCurrentDirection()[2], 1.0f) << "the direction is taken at once";
    EXPECT_EQ(sway.amplitudeScale, 0.0f);

    // The weight counts from the step the target changed: 0.25 + 0.5, then
    // reaching 1.0 makes the from area follow, one second after leaving.
    UpdateWindAreas(0.5f);
    EXPECT_EQ(Blend().from, m_areas[0]);
    UpdateWindAreas(0.25f);
    EXPECT_EQ(Blend().from, dummy);
    EXPECT_EQ(Blend().weight, 0.0f);
}

TEST_F(WindAreaManagerTest, TheModelReceivesTheTargetsValues)
{
    qmgl::CWind wind;
    qmgl::S_TREE_SWAY_PARAMS sway{};
    ApplyWindToModel(Blend(), &wind, &sway);  // before any update: nothing
    EXPECT_EQ(sway.amplitudeScale, 0.0f);

    AddWindAreas(m_resource);
    Report(1);
    UpdateWindAreas(0.1f);
    ApplyWindToModel(Blend(), &wind, &sway);
    EXPECT_FLOAT_EQ(wind.GetCurrentDirection()[0], 1.0f);
    EXPECT_FLOAT_EQ(wind.GetCurrentDirection()[2], 0.0f);
    EXPECT_FLOAT_EQ(wind.GetMaxPower(), 20.0f + 21.0f * 0.5f) << "gust power and its random range";
    EXPECT_EQ(sway.amplitudeScale, 200.0f);
    EXPECT_EQ(sway.boxOffset, 201.0f);
    EXPECT_EQ(sway.heightOffset, 202.0f);
    EXPECT_EQ(sway.oscillator[3].frequency, 210.0f);
    ApplyWindToModel(Blend(), nullptr, nullptr);  // no model parts: nothing to hand over
}

// A model kind that keeps its wind state and sway block in one record.
struct WindyModel {
    qmgl::CWind wind;
    qmgl::S_TREE_SWAY_PARAMS sway{};
};

const Graphics::ModelOperationTable& WindyModelOperations()
{
    static const Graphics::ModelOperationTable table = [] {
        Graphics::ModelOperationTable t;
        t.getWind = [](qmgl::CModelObject* model, qmgl::CWind** wind, qmgl::S_TREE_SWAY_PARAMS** sway) {
            WindyModel* m = reinterpret_cast<WindyModel*>(model);
            *wind = &m->wind;
            *sway = &m->sway;
        };
        return t;
    }();
    return table;
}

TEST_F(WindAreaManagerTest, TheCharactersStepBlowsOnItsModelAndEveryAttachedOne)
{
    WindyModel own;
    WindyModel attached;
    WindyModel windless;  // its kind has no wind state
    const Graphics::ModelOperationTable plain;
    // The models have no pose operations: only their wind is looked at. A
    // skipped step (flag 2) would blow on nothing.
    m_character->model = &own;
    m_character->modelOps = &WindyModelOperations();
    m_character->attachedModels.push_back({nullptr, &attached, &WindyModelOperations()});
    m_character->attachedModels.push_back({nullptr, &windless, &plain});

    AddWindAreas(m_resource);
    Report(1);
    UpdateWindAreas(0.1f);
    Character::CharacterUpdateContext context;
    context.dt = context.realDt = 0.1f;
    Character::CharacterObject::Update(m_character, context);
    for (const WindyModel* model : {&own, &attached}) {
        EXPECT_FLOAT_EQ(model->wind.GetCurrentDirection()[0], 1.0f);
        EXPECT_FLOAT_EQ(model->wind.GetMaxPower(), 20.0f + 21.0f * 0.5f);
        EXPECT_EQ(model->sway.amplitudeScale, 200.0f);
    }
    EXPECT_EQ(windless.sway.amplitudeScale, 0.0f);

    // Out of the area: the dummy's still air in the next step.
    UpdateWindAreas(0.1f);
    Character::CharacterObject::Update(m_character, context);
    EXPECT_FLOAT_EQ(own.wind.GetCurrentDirection()[2], 1.0f);
    EXPECT_FLOAT_EQ(attached.wind.GetMaxPower(), 0.0f);

    // A skipped step leaves the wind as it was.
    AddWindAreas(m_resource);
    Report(1);
    UpdateWindAreas(0.1f);
    m_character->flags |= 0x2;
    Character::CharacterObject::Update(m_character, context);
    EXPECT_FLOAT_EQ(own.wind.GetCurrentDirection()[2], 1.0f);
    EXPECT_FLOAT_EQ(own.wind.GetMaxPower(), 0.0f);

    m_character->attachedModels.clear();
    m_character->model = nullptr;
    m_character->modelOps = nullptr;
}

TEST(WindAreaManagerLife, WithoutAManagerEveryOperationIsSafe)
{
    DestroyWindAreaManager();
    EXPECT_FALSE(HasWindAreaManager());
    AddWindAreas(nullptr);
    RemoveWindAreas(nullptr);
    RemoveAllWindAreas();
    UpdateWindAreas(1.0f);
    EXPECT_EQ(WriteAllWindAreas(), 0);
    EXPECT_EQ(GetDummyWindArea(), nullptr);
    EXPECT_EQ(GetWindAreaEventGroup(), -1);
    SubmitWindArea(nullptr);
}

// The wind manager follows the character events the same way: the body
// joins its group when made and leaves it when released, and the blend's
// area references go with the character.
TEST_F(WindAreaManagerTest, CharacterEventsJoinAndLeaveTheGroupAndReleaseTheBlend)
{
    const int group = GetWindAreaEventGroup();
    ASSERT_GE(group, 0);
    Character::CharacterObject* other = Character::CharacterManager::CreateCharacter(2, 5, 0);
    ASSERT_NE(other, nullptr);
    qmgl::CCollisionObject* body = other->collisionBody;
    ASSERT_NE(body, nullptr);
    EXPECT_NE((body->groupBits >> group) & 1u, 0u);
    const WindAreaBlend& blend = other->windAreaBlend;
    EXPECT_EQ(blend.from, nullptr);
    EXPECT_EQ(blend.target, nullptr);
    EXPECT_EQ(blend.pending, nullptr);

    AddWindAreas(m_resource);
    const int32_t before = m_areas[0]->GetReferenceCount();
    GetWindAreaActivationHandler()->OnEvent(nullptr, m_resource->boxes[0], body, 0, nullptr);
    UpdateWindAreas(0.1f);
    ASSERT_EQ(blend.target, m_areas[0]);
    EXPECT_GT(m_areas[0]->GetReferenceCount(), before);

    body->AddReference();
    Character::CharacterManager::ReleaseCharacter(other);
    EXPECT_EQ((body->groupBits >> group) & 1u, 0u);
    EXPECT_EQ(m_areas[0]->GetReferenceCount(), before);
    body->ReleaseReference();
}

}  // namespace
