// The ghost slots: binding keys, blending sets, what each slot writes into
// the HDR object, and freeing slots whose object went.
#include "graphics/postfx/ghost_update_object.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <vector>

#include "app/hookup/game_graphics_hookup.h"
#include "character/character_manager.h"
#include "graphics/game_graphics_services.h"
#include "graphics/postfx/hdr_object.h"
#include "graphics/postfx/post_effect_builtin_requests.h"
#include "graphics/postfx/post_effect_manager.h"
#include "graphics/postfx/post_effect_param_container.h"
#include "graphics/postfx/post_effect_param_sets.h"
#include "graphics/model/game_model_object.h"
#include "graphics/model/model_operators.h"
#include "prg/rtm/object/rtm_object_rig.h"
#include "rtm/object/rtm_object.h"
#include "support/arena_scope.h"
#include "support/postfx/post_effect_store.h"
#include "support/postfx/psf_writer.h"
#include "system/memory/arenas.h"

namespace {

namespace PE = Graphics::PostEffect;
using Graphics::kDefaultGhostParams;

uint64_t KeyOf(const Character::CharacterObject* c)
{
    uint64_t key = 0;
    std::memcpy(&key, &c->GetKey(), sizeof key);
    return key;
}

// A cutscene object's key: kind, tag 5, id.
uint64_t EventKey(uint16_t id)
{
    return uint64_t{7} | uint64_t{5} << 32 | uint64_t{id} << 48;
}

// An explicit ghost block: the default set with g12-g15 and g16 given, the key behind it.
std::vector<uint8_t> GhostBlock(uint64_t key, float scale, float nearX = 1.0f)
{
    Graphics::GhostParams set = kDefaultGhostParams;
    set.g[12] = scale;
    set.g[13] = scale + 1.0f;
    set.g[14] = scale + 2.0f;
    set.g[15] = 0.0f;
    set.g[16] = nearX;
    std::vector<uint8_t> block(PE::kParamBlockBytes, 0);
    std::memcpy(block.data(), &set, sizeof set);
    std::memcpy(block.data() + 128, &key, sizeof key);
    return block;
}

Rtm::RtmObject* g_eventObject = nullptr;
uint64_t g_eventKey = 0;
// The event object of g_eventKey, as the cutscene player would find it.
bool FakeEventModels(uint64_t key, Graphics::ModelVisitor visit, void* context)
{
    if (key != g_eventKey || g_eventObject == nullptr)
        return false;
    visit(g_eventObject->GetModel().object, context);
    for (uint64_t part = 0; part < g_eventObject->GetPartCount(); ++part)
        visit(g_eventObject->GetPartHandle(part).object, context);
    return true;
}

class GhostUpdateObjectTest : public ::testing::Test {
public:
    void SetUp() override
    {
        Character::CharacterManager::Initialize();
        Graphics::PostEffectParamContainer::GetInstance()->Release();
        PE::ResetAll();
        // Characters' keys find their models through the game's services.
        Game::InstallGameGraphicsServices();
    }
    void TearDown() override
    {
        PE::ResetAll();
        Game::RemoveGameGraphicsServices();
        g_eventObject = nullptr;
        Character::CharacterManager::Shutdown();
        Graphics::PostEffectParamContainer::GetInstance()->Release();
    }

    Character::CharacterObject* Make(uint16_t id)
    {
        Character::CharacterObject* c = Character::CharacterManager::CreateCharacter(1, id, 0);
        EXPECT_NE(c, nullptr);
        return c;
    }
    void Post(uint64_t key, float scale, float time, float nearX = 1.0f)
    {
        const std::vector<uint8_t> block = GhostBlock(key, scale, nearX);
        PE::RequestParams(PE::kCategoryGhost, block.data(), 6, time);
    }
    void Step()
    {
        PE::Update(1.0f / 60.0f);
        PE::WriteParameters(nullptr, &hdr);
    }
    int32_t Slot(uint64_t key) const { return PE::GhostSlotNumber(&key); }

    testsupport::ArenaScope m_arenas;
    testsupport::PostEffectScope m_manager;
    Graphics::HDRObject hdr{nullptr};
};

TEST_F(GhostUpdateObjectTest, SlotsFollowTheirKeys)
{
    struct Case {
        const char* name;
        std::function<void(GhostUpdateObjectTest&)> run;
    };
    const Case cases[] = {
        {"33 keys in one update: 32 slots in delivery order, the last dropped",
         [](GhostUpdateObjectTest& t) {
             std::vector<uint64_t> keys;
             for (uint16_t id = 1; id <= 33; ++id)
                 keys.push_back(KeyOf(t.Make(id)));
             for (const uint64_t key : keys)
                 t.Post(key, 2.0f, 0.0f);
             t.Step();
             for (size_t i = 0; i < 32; ++i)
                 EXPECT_EQ(t.Slot(keys[i]), int32_t(i) + 1) << i;
             EXPECT_EQ(t.Slot(keys[32]), 0);
         }},
        {"a bound key with time 0 changes at once",
         [](GhostUpdateObjectTest& t) {
             const uint64_t key = KeyOf(t.Make(1));
             t.Post(key, 2.0f, 0.0f);
             t.Step();
             EXPECT_EQ(t.hdr.GetGhostTextureScale(0).x, 2.0f);
             t.Post(key, 8.0f, 0.0f);
             t.Step();
             EXPECT_EQ(t.Slot(key), 1);
             EXPECT_EQ(t.hdr.GetGhostTextureScale(0).x, 8.0f);
         }},
        {"a request during a blend goes on from what is shown",
         [](GhostUpdateObjectTest& t) {
             const uint64_t key = KeyOf(t.Make(1));
             t.Post(key, 0.0f, 0.0f);
             t.Step();
             t.Post(key, 10.0f, 10.0f);
             for (int i = 0; i < 6; ++i)
                 t.Step();
             const float shown = t.hdr.GetGhostTextureScale(0).x;
             EXPECT_GT(shown, 1.0f);
             EXPECT_LT(shown, 9.0f);
             t.Post(key, 0.0f, 10.0f);
             t.Step();
             EXPECT_FLOAT_EQ(t.hdr.GetGhostTextureScale(0).x, shown) << "no jump";
         }},
        {"a released character frees its slot",
         [](GhostUpdateObjectTest& t) {
             Character::CharacterObject* c = t.Make(1);
             const uint64_t key = KeyOf(c);
             t.Post(key, 2.0f, 0.0f);
             t.Step();
             EXPECT_EQ(t.Slot(key), 1);
             Character::CharacterManager::ReleaseCharacter(c);
             t.Step();
             EXPECT_EQ(t.Slot(key), 0);
             EXPECT_EQ(t.hdr.GetGhostTextureScale(0).y, 1.01f) << "an empty slot again";
         }},
        {"the Finder's override reaches every bound ghost for one update",
         [](GhostUpdateObjectTest& t) {
             const uint64_t a = KeyOf(t.Make(1));
             const uint64_t b = KeyOf(t.Make(2));
             t.Post(a, 2.0f, 0.0f);
             t.Post(b, 4.0f, 0.0f);
             t.Step();
             PE::SetFinderGhostRangeValues(50.0f, 700.0f, 730.0f);
             PE::SetFinderGhostHighlightForced(true);
             PE::UpdateFinderGhostHighlight();
             PE::SetFinderGhostHighlightForced(false);
             t.Step();
             for (const uint32_t slot : {0u, 1u}) {
                 EXPECT_EQ(t.hdr.GetGhostTextureScale(slot).x, 50.0f) << slot;
                 EXPECT_EQ(t.hdr.GetGhostTextureScale(slot).y, 700.0f) << slot;
                 EXPECT_EQ(t.hdr.GetGhostTextureScale(slot).z, 730.0f) << slot;
             }
             t.Step();
             EXPECT_EQ(t.hdr.GetGhostTextureScale(0).x, 2.0f);
             EXPECT_EQ(t.hdr.GetGhostTextureScale(1).z, 6.0f);
             PE::SetFinderGhostRange(670.0f);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PE::ResetAll();
        Character::CharacterManager::Initialize();
        c.run(*this);
    }
}

TEST_F(GhostUpdateObjectTest, FreeSlotsWriteTheEmptyValuesAndSlotZeroItsDefaults)
{
    Step();
    const Math::Vector4 zero{0.0f, 0.0f, 0.0f, 0.0f};
    for (uint32_t slot = 1; slot < 32; ++slot) {
        SCOPED_TRACE(slot);
        EXPECT_EQ(std::memcmp(&hdr.GetGhostAnimatedUv(slot), &zero, 16), 0);
        const Math::Vector4 scale = hdr.GetGhostTextureScale(slot);
        EXPECT_EQ(scale.x, 1.0f);
        EXPECT_EQ(scale.y, 1.01f);
        EXPECT_EQ(scale.z, 1.02f);
        EXPECT_EQ(scale.w, 1.0f);
        for (const Math::Vector4* v : {&hdr.GetGhostNear(slot), &hdr.GetGhostMiddle(slot), &hdr.GetGhostFar(slot)})
            EXPECT_TRUE(v->x == 1.0f && v->y == 1.0f && v->z == 1.0f && v->w == 1.0f);
    }
    // Slot 0 shows the default set before any request.
    const float* g = kDefaultGhostParams.g;
    EXPECT_EQ(hdr.GetGhostTextureScale(0).x, g[12]);
    EXPECT_EQ(hdr.GetGhostTextureScale(0).z, g[14]);
    EXPECT_EQ(hdr.GetGhostNear(0).w, g[19]);
    EXPECT_EQ(hdr.GetGhostFar(0).x, g[24]);
}

TEST_F(GhostUpdateObjectTest, SlotNumbersAndModelsWithoutASlot)
{
    const uint64_t key = KeyOf(Make(1));
    EXPECT_EQ(Slot(key), 0) << "unbound";
    EXPECT_EQ(PE::GhostSlotNumber(nullptr), 0);
    Post(KeyOf(Make(2)), 1.0f, 0.0f);
    Post(key, 1.0f, 0.0f);
    Step();
    EXPECT_EQ(Slot(key), 2);
    PE::ApplyGhostSlotToModel(0, nullptr);  // slot number 0: nothing, whatever the model
    PE::ApplyGhostSlotToModel(2, nullptr);
}

TEST_F(GhostUpdateObjectTest, ACutsceneKeyWhoseObjectIsFoundGetsItsModelsApplied)
{
    rtmtest::RtmModelPackage package({"H_VOZ_A", "H_VOZ_A_P_a"});
    Rtm::RtmObject* object = Rtm::RtmObject::Create(System::get_game_allocator(), 0, 6);
    ASSERT_NE(object, nullptr);
    object->SetModelByName(&package.resource, "H_VOZ_A");
    ASSERT_EQ(object->GetPartCount(), 1u);
    g_eventObject = object;
    g_eventKey = EventKey(3);
    Graphics::GameGraphicsServices services = Graphics::GetGameGraphicsServices();
    services.eventObjectModels = &FakeEventModels;
    Graphics::SetGameGraphicsServices(services);
    Post(KeyOf(Make(1)), 1.0f, 0.0f);  // slot 0
    Post(g_eventKey, 2.0f, 0.0f);      // slot 1
    Step();
    Step();
    EXPECT_EQ(Slot(g_eventKey), 2) << "the object is found: kept";
    // Index, vector A (g12-g15) and vector B (g19, g23, g27, 0) as the ghost shaders read them.
    const float* g = kDefaultGhostParams.g;
    for (qmgl::CModelObject* model : {object->GetModel().object, object->GetPartHandle(0).object}) {
        const Graphics::GhostOperator* ghost = Graphics::GetGhostOperator(model);
        ASSERT_NE(ghost, nullptr);
        EXPECT_EQ(ghost->values[0], 1.0f);
        EXPECT_EQ(ghost->parameters[0], 2.0f);
        EXPECT_EQ(ghost->parameters[2], 4.0f);
        EXPECT_EQ(ghost->colour[0], g[19]);
        EXPECT_EQ(ghost->colour[1], g[23]);
        EXPECT_EQ(ghost->colour[2], g[27]);
        EXPECT_EQ(ghost->colour[3], 0.0f);
    }
    g_eventObject = nullptr;
    Step();
    EXPECT_EQ(Slot(g_eventKey), 0) << "gone: freed";
    Rtm::RtmObject::Destroy(object);
}

TEST_F(GhostUpdateObjectTest, WithoutTheGamesServicesNoKeyNamesALiveObject)
{
    const uint64_t key = KeyOf(Make(1));
    Post(key, 2.0f, 0.0f);
    Step();
    Step();
    EXPECT_EQ(Slot(key), 1) << "the game finds the character: kept";
    Game::RemoveGameGraphicsServices();
    Step();
    EXPECT_EQ(Slot(key), 0) << "nobody finds it: freed, as for a character that went";
}

// Ids at or above 2^31 name set id - 2^31 of character type 0; -2147483647
// is not -1, so it is stored rather than taken for a cancel.
TEST_F(GhostUpdateObjectTest, HighIdsSelectSetsOfTypeZero)
{
    const uint64_t key = KeyOf(Make(1));
    const float position[4] = {};
    std::memcpy(const_cast<float*>(position), &key, sizeof key);
    const auto post = [&] {
        PE::RequestAt(PE::kCategoryGhost, int32_t(0x80000001u), position, 6, 0.0f);
        EXPECT_EQ(PE::GetQueuedGhostCount(), 1u);
        Step();
    };
    post();
    EXPECT_EQ(hdr.GetGhostTextureScale(0).x, kDefaultGhostParams.g[12]) << "type 0 has no sets: the default";

    // A file whose type 0 has two sets, set n with g12 = 1000 + n.
    testsupport::ByteWriter w;
    testsupport::PsfChunk(&w, "GSTB", testsupport::PsfGhostTable({{0, "", 2}}));
    std::vector<uint8_t> image = w.Take();
    Graphics::PostEffectParamContainer* container = Graphics::PostEffectParamContainer::GetInstance();
    ASSERT_TRUE(container->Load(image.data(), image.size()));
    // The sets point into the image: give each a readable g12.
    for (uint32_t n = 0; n < 2; ++n) {
        const uint8_t* set = container->GetGhostParams(0, n);
        ASSERT_NE(set, nullptr);
        const float g12 = 500.0f + float(n);
        std::memcpy(image.data() + (set - image.data()) + 48, &g12, 4);
    }
    post();
    EXPECT_EQ(hdr.GetGhostTextureScale(0).x, 501.0f) << "set 1 of type 0";
}

}  // namespace
