// The hand lights on the frame record: the spot in the hand-light slot with
// its projector matrix and shadow mapper, the point light on the pending
// list, camera mode, and the draws that project nothing.
#include <gtest/gtest.h>

#include <cmath>
#include <new>

#include "character/character_manager.h"
#include "character/model/model_reference.h"
#include "graphics/frame/render_frame.h"
#include "graphics/model/game_model_object.h"
#include "graphics/shader/shader_extension_state.h"
#include "graphics/shadow/tarq5_shadow_mapper.h"
#include "item/item_manager.h"
#include "item/equipment/player_items.h"
#include "qmgl/device/texture/texture.h"
#include "qmgl/model/g1m/g1m_model.h"
#include "support/arena_scope.h"
#include "support/model/g1m_model_fixture.h"
#include "support/item/item_manager_scope.h"
#include "system/memory/arenas.h"

namespace {

Math::Matrix44 g_lamp{};
Graphics::ModelFrameRecord g_lampRecord;

// A lamp model's operations: joint 1 is g_lamp; its draw record is g_lampRecord.
const Graphics::ModelOperationTable& LampModelOperations()
{
    static const Graphics::ModelOperationTable table = [] {
        Graphics::ModelOperationTable t;
        t.getJointMatrix = [](qmgl::CModelObject*, int32_t joint, Math::Matrix44* out) {
            if (joint != Item::kLampJoint)
                return false;
            *out = g_lamp;
            return true;
        };
        t.getDrawRecord = [](qmgl::CModelObject*, Graphics::RenderFrame*) { return &g_lampRecord; };
        return t;
    }();
    return table;
}

// A one-slot texture list over `texture` (nothing to release).
struct OneTextureList {
    explicit OneTextureList(uint16_t width, uint16_t height)
    {
        texture.width = width;
        texture.height = height;
        list = ::new (storage) qmgl::CTextureSet(nullptr, nullptr, 1);
        list->SetTexture(0, &texture);
    }
    alignas(16) uint8_t storage[256];
    qmgl::S_TEXTURE texture{};
    qmgl::CTextureSet* list = nullptr;
};

bool AllFinite(const Math::Vector4* rows, int32_t count)
{
    for (int32_t i = 0; i < count; ++i)
        if (!std::isfinite(rows[i].x) || !std::isfinite(rows[i].y) || !std::isfinite(rows[i].z) ||
            !std::isfinite(rows[i].w))
            return false;
    return true;
}

class HandLightSubmissionTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_arenas.IsComplete());
        Character::CharacterManager::Initialize();
        m_owner = Character::CharacterManager::CreateCharacter(1, 1, 0);
        ASSERT_NE(m_owner, nullptr);
        m_data = testsupport::LoadModelImage(testsupport::JointModelFile(3), System::get_character_allocator());
        ASSERT_NE(m_data, nullptr);
        m_model = Graphics::CreateModelObject(System::get_character_allocator(), m_data, nullptr, nullptr, nullptr);
        ASSERT_NE(m_model.object, nullptr);
        // The lamp points along +x from (10, 20, 30).
        g_lamp = Math::Matrix44{{{0, 0, -1, 0}, {0, 1, 0, 0}, {1, 0, 0, 0}, {10, 20, 30, 1}}};
        flashItem = MakeLight<Item::FlashLight>(Item::kItemKindFlashLight, 1);
        spiritItem = MakeLight<Item::SpiritualLight>(Item::kItemKindSpiritualLight, 2);
        ASSERT_TRUE(flashItem != nullptr && spiritItem != nullptr);
        flash = Item::GetTypedWork<Item::FlashLight>(flashItem);
        spirit = Item::GetTypedWork<Item::SpiritualLight>(spiritItem);
        flash->lit = 1;
        spirit->lit = 1;
    }
    void TearDown() override
    {
        frame.Reset();
        Item::ReleaseAllItems();
        Character::CharacterManager::Shutdown();
        Graphics::DestroyModelObject(&m_model);
        if (m_data != nullptr)
            m_data->ReleaseReference();
    }
    template <class W>
    Item::ItemObject* MakeLight(int32_t kind, int16_t id)
    {
        Item::ItemObject* item =
            testsupport::MakeItem<W>(System::get_game_allocator(), kind, id, m_owner, W::kTypeTag);
        if (item != nullptr)
            item->model = Item::ItemModelHolder{nullptr, m_model.object, &LampModelOperations()};
        return item;
    }
    void Draw(Item::ItemObject* item)
    {
        frame.Reset();
        item->work->Draw(&frame, item);
    }

    testsupport::ArenaScope m_arenas;
    testsupport::ItemManagerScope m_items;
    Character::CharacterObject* m_owner = nullptr;
    // The lights' model, not theirs to destroy (no allocator in their holders).
    qmgl::CG1MModel* m_data = nullptr;
    Graphics::ModelObjectHandle m_model;
    Item::ItemObject* flashItem = nullptr;
    Item::ItemObject* spiritItem = nullptr;
    Item::FlashLight* flash = nullptr;
    Item::SpiritualLight* spirit = nullptr;
    Graphics::RenderFrame frame;
};

TEST_F(HandLightSubmissionTest, ALitFlashLightFillsTheSlotFromItsLampAndAddsItsPointLight)
{
    Draw(flashItem);
    ASSERT_EQ(frame.flashlightValid, 1u);
    const Math::Vector4* spot = frame.flashlight.record;
    EXPECT_EQ(spot[0].x, 10.0f);
    EXPECT_EQ(spot[0].z, 30.0f);
    EXPECT_EQ(spot[1].x, 1.0f) << "the lamp's forward axis";
    EXPECT_EQ(spot[1].z, 0.0f);
    EXPECT_EQ(spot[2].x, 6.5f);
    EXPECT_FLOAT_EQ(spot[4].x, 1.0f / 1300.0f);
    EXPECT_EQ(spot[4].y, 1300.0f);
    EXPECT_EQ(spot[4].w, 1690000.0f);
    EXPECT_NEAR(spot[5].w, 1.0 / (std::cos(38.0 * M_PI / 180.0) - std::cos(37.5 * M_PI / 180.0)), 0.05);
    EXPECT_NEAR(spot[5].w, -187.18, 0.05);

    ASSERT_EQ(frame.pendingPointLights.size(), 1u);
    const Graphics::PointLightEntry& point = frame.pendingPointLights.front();
    // (-11, 2, -7) turned by the lamp: (-7, 2, 11), from the spot's position.
    EXPECT_EQ(point.record[0].x, 3.0f);
    EXPECT_EQ(point.record[0].y, 22.0f);
    EXPECT_EQ(point.record[0].z, 41.0f);
    EXPECT_EQ(point.record[0].w, 1.0f);
    EXPECT_EQ(point.record[1].x, 2.6f);
    EXPECT_FLOAT_EQ(point.record[3].x, 1.0f / 55.0f);
    EXPECT_EQ(point.record[3].w, 5625.0f);
    EXPECT_EQ(point.shadowMapper, nullptr);
    EXPECT_EQ(frame.flashlightTextures, nullptr) << "no projector textures taken";
}

TEST_F(HandLightSubmissionTest, ALightThatIsNotLitQueuesNoLightButItsModel)
{
    flash->lit = 0;
    Draw(flashItem);
    EXPECT_EQ(frame.flashlightValid, 0u);
    EXPECT_TRUE(frame.pendingPointLights.empty());
    EXPECT_EQ(frame.modelQueues[Graphics::kDeferredQueue].size(), 1u) << "the model is drawn";
}

TEST_F(HandLightSubmissionTest, CameraModeShinesFromTheCameraAtHalfTheColourForThatDrawOnly)
{
    frame.mainCamera.eye = {0.0f, 5.0f, 0.0f, 1.0f};
    frame.mainCamera.target = {0.0f, 5.0f, 10.0f, 1.0f};
    // The camera's up axis is the view's second column.
    frame.mainCamera.view = Math::Matrix44{{{1, 0.6f, 0, 0}, {0, 0.8f, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}}};
    struct Case {
        const char* name;
        Item::ItemObject* item;
        Item::HandLightWork* light;
        float x, y;  // where the spot shines from
        float red;   // the constant colour's
    };
    const Case cases[] = {
        {"flash light: 7.5 up the camera", flashItem, flash, 4.5f, 11.0f, 6.5f},
        {"spiritual light: the eye", spiritItem, spirit, 0.0f, 5.0f, 15.0f},
    };
    for (const Case& c : cases) {
        c.light->cameraMode = 1;
        frame.Reset();
        c.item->work->Draw(&frame, c.item);
        const Math::Vector4* spot = frame.flashlight.record;
        EXPECT_FLOAT_EQ(spot[0].x, c.x) << c.name;
        EXPECT_FLOAT_EQ(spot[0].y, c.y) << c.name;
        EXPECT_EQ(spot[1].z, 1.0f) << c.name << ": along the view";
        EXPECT_EQ(spot[2].x, c.red / 2.0f) << c.name;
        c.light->cameraMode = 0;
        frame.Reset();
        c.item->work->Draw(&frame, c.item);
        EXPECT_EQ(frame.flashlight.record[2].x, c.red) << c.name << ": the full colour again";
        EXPECT_EQ(frame.flashlight.record[0].x, 10.0f) << c.name << ": from the lamp again";
    }
}

TEST_F(HandLightSubmissionTest, TheProjectorMapsTheBeamsEndToTheTextureCentre)
{
    OneTextureList textures(512, 256);
    flash->projectorTextures = textures.list;
    Draw(flashItem);
    ASSERT_EQ(frame.flashlightTextures, textures.list);
    EXPECT_EQ(frame.flashlightTextureIndex, 0);
    const Math::Matrix44& m = frame.flashlightTextureMatrix;
    const Math::Vector4 p{10.0f + 1300.0f, 20.0f, 30.0f, 1.0f};
    const float u = p.x * m.r[0].x + p.y * m.r[1].x + p.z * m.r[2].x + p.w * m.r[3].x;
    const float v = p.x * m.r[0].y + p.y * m.r[1].y + p.z * m.r[2].y + p.w * m.r[3].y;
    const float w = p.x * m.r[0].w + p.y * m.r[1].w + p.z * m.r[2].w + p.w * m.r[3].w;
    EXPECT_NEAR(u / w, 0.5f, 1e-5f);
    EXPECT_NEAR(v / w, 0.5f, 1e-5f);
}

// The list may lack the light's entry, a texture may have no area and a
// beam straight up has no look-to frame: the draw then carries no
// projector (the light still shines, without NaN).
TEST_F(HandLightSubmissionTest, DrawsThatCannotProjectCarryNoProjector)
{
    OneTextureList wide(512, 256);
    OneTextureList flat(512, 0);
    struct Case {
        const char* name;
        Item::ItemObject* item;
        Item::HandLightWork* light;
        qmgl::CTextureSet* list;
        Math::Vector4 forward;
    };
    const Case cases[] = {
        {"spiritual light: entry 4 past a one-slot list", spiritItem, spirit, wide.list, {1, 0, 0, 0}},
        {"a texture 0 texels high", flashItem, flash, flat.list, {1, 0, 0, 0}},
        {"a beam straight up", flashItem, flash, wide.list, {0, 1, 0, 0}},
    };
    for (const Case& c : cases) {
        g_lamp.r[2] = c.forward;
        c.light->projectorTextures = c.list;
        frame.Reset();
        frame.flashlightTextures = wide.list;  // an earlier draw's
        c.item->work->Draw(&frame, c.item);
        EXPECT_EQ(frame.flashlightValid, 1u) << c.name;
        EXPECT_EQ(frame.flashlightTextures, nullptr) << c.name;
        EXPECT_TRUE(AllFinite(frame.flashlight.record, 6)) << c.name;
        EXPECT_TRUE(AllFinite(frame.flashlightTextureMatrix.r, 4)) << c.name;
        c.light->projectorTextures = nullptr;
    }
}

TEST_F(HandLightSubmissionTest, EachDrawGetsAShadowMapperWithTheLightsConstants)
{
    struct Case {
        const char* name;
        Item::ItemObject* item;
        Math::Vector4 bias;  // (c / 2, b, -, a)
        float size;          // d
    };
    const Case cases[] = {
        {"flash light", flashItem, {5.0f, 0.00076295109f, 0.0f, 0.5f}, 10.0f},
        {"spiritual light", spiritItem, {0.5f, 50.0f, 0.0f, 0.5f}, 15.0f},
    };
    for (const Case& c : cases) {
        Draw(c.item);
        auto* mapper = dynamic_cast<Graphics::Tarq5ShadowMapper*>(frame.flashlight.shadowMapper);
        ASSERT_NE(mapper, nullptr) << c.name;
        const Math::Vector4 bias = mapper->GetBiasRow();
        EXPECT_FLOAT_EQ(bias.x, c.bias.x) << c.name;
        EXPECT_FLOAT_EQ(bias.y, c.bias.y) << c.name;
        EXPECT_FLOAT_EQ(bias.w, c.bias.w) << c.name;
        EXPECT_EQ(mapper->GetLightSize(), c.size) << c.name;
        EXPECT_EQ(Graphics::Tarq5ShadowMapper::GetLiveCount(), 1) << "the last frame's mapper went with its reset";
    }
    frame.Reset();
    EXPECT_EQ(Graphics::Tarq5ShadowMapper::GetLiveCount(), 0);
}

TEST_F(HandLightSubmissionTest, EnablingToTheSameValueChangesNothingAndAChangeSwitchesLightAndBeam)
{
    flash->beam = 1;
    flash->SetEnabled(true);
    EXPECT_EQ(flash->lit, 1);
    EXPECT_EQ(flash->beam, 1);
    flash->SetEnabled(false);
    EXPECT_FALSE(flash->IsEnabled());
    EXPECT_EQ(flash->lit + flash->beam, 0);
    flash->lit = 1;
    flash->SetEnabled(false);
    EXPECT_EQ(flash->lit, 1) << "off again changes nothing";
    flash->lit = 0;
    flash->SetEnabled(true);
    EXPECT_EQ(flash->lit + flash->beam, 2) << "switched on: lit and beam on too";
}

}  // namespace

namespace {

// The projector the flash light chose reaches the game shaders with the
// frame: the shadow pass hands them its matrix and the chosen texture.
TEST_F(HandLightSubmissionTest, TheShadersProjectTheTextureTheLightChose)
{
    OneTextureList textures(512, 256);
    flash->projectorTextures = textures.list;
    Draw(flashItem);
    ASSERT_EQ(frame.flashlightValid, 1u);
    frame.DrawShadow(nullptr);
    const Graphics::FlashLightRecord* light = Graphics::ShaderExtensionState::GetFlashLight();
    ASSERT_NE(light, nullptr);
    EXPECT_EQ(light->cookies, textures.list);
    EXPECT_EQ(light->cookieIndex, 0);
    const Math::Matrix44& shown = Graphics::ShaderExtensionState::GetTextureMatrix();
    for (int32_t r = 0; r < 4; ++r) {
        EXPECT_EQ(shown.r[r].x, frame.flashlightTextureMatrix.r[r].x) << "row " << r;
        EXPECT_EQ(shown.r[r].y, frame.flashlightTextureMatrix.r[r].y) << "row " << r;
        EXPECT_EQ(shown.r[r].w, frame.flashlightTextureMatrix.r[r].w) << "row " << r;
    }

    // A light without a projector shows no texture through the identity.
    flash->projectorTextures = nullptr;
    Draw(flashItem);
    frame.DrawShadow(nullptr);
    light = Graphics::ShaderExtensionState::GetFlashLight();
    ASSERT_NE(light, nullptr);
    EXPECT_EQ(light->cookies, nullptr);
    EXPECT_EQ(Graphics::ShaderExtensionState::GetTextureMatrix().r[0].x, 1.0f);
    EXPECT_EQ(Graphics::ShaderExtensionState::GetTextureMatrix().r[3].x, 0.0f);
    Graphics::ShaderExtensionState::SetFlashLight(nullptr);
}

}  // namespace
