// The G-buffer type registry (capacity, first record wins, free type-0
// records, the count never past the capacity), the "GBuffer" accessory's
// registration at shader creation and its draw ids.
#include "qmgl/shader/accessory/gbuffer_accessory.h"

#include <gtest/gtest.h>

#include <cstring>

#include "accessory_test_rig.h"
#include "qmgl/shader/accessory/gbuffer_type_registry.h"

namespace {

using namespace qmgl;
using accessorytest::Entry;
using accessorytest::Log;

using GBufferShader = CShaderDecorator<shadertest::TestShader>;

struct GBufferRig {
    CShaderAccessoryRegistryScope creators;
    CGBufferStateScope state;
    shadertest::ShaderRig rig;
    Log log;

    explicit GBufferRig(uint32_t capacity)
    {
        GetGBufferCreator();
        if (capacity != 0) {
            EXPECT_TRUE(rig.context != nullptr);
            EXPECT_TRUE(GetGBufferTypeRegistry()->Init(&capacity, &rig.allocator));
        }
    }
    ~GBufferRig() { GetGBufferTypeRegistry()->Release(); }

    // A shader of one "GBuffer" entry; `usesDrawId`: its pixel program reads "drawID".
    GBufferShader* Make(std::vector<std::pair<std::string, int32_t>> attributes, bool usesDrawId = true)
    {
        testsupport::ShaderFileSpec spec = accessorytest::MinimalSpec({Entry("GBuffer", 0, std::move(attributes))});
        if (usesDrawId)
            spec.programs[1] = {shadertest::ProgramDeclaring(testsupport::ShaderKind::Pixel, {{"drawID", 0}})};
        rig.Load(spec);
        return accessorytest::MakeDecorated<GBufferShader>(rig, &log);
    }
};

// The draw's inline "drawID" after one draw.
int32_t DrawOnce(GBufferShader* shader)
{
    EXPECT_TRUE(shader->Begin());
    EXPECT_GT(shader->BeginPasses(), 0);
    EXPECT_TRUE(shader->BeginPass(0));
    shader->ApplyParameters();
    shader->EndPass();
    shader->EndPasses();
    shader->End();
    CShaderParameterSet* set = shader->GetOwnSet();
    const int32_t index = set->FindParameter("drawID");
    int32_t id = -1;
    std::memcpy(&id, set->Records()[index].value, sizeof(id));
    return id;
}

TEST(GBufferTypeRegistry, AddFindAndTheCountAgainstTheCapacity)
{
    CGBufferStateScope state;
    testsupport::RecordingAllocator allocator;
    CGBufferTypeRegistry* registry = GetGBufferTypeRegistry();
    const uint32_t one = 1;
    ASSERT_TRUE(registry->Init(&one, &allocator));
    EXPECT_FALSE(registry->Init(&one, &allocator)) << "records exist";

    // Type 0 takes a record that still reads as free.
    const int32_t zero = 0, three = 3, five = 5;
    ASSERT_NE(registry->Add(&zero), nullptr);
    EXPECT_EQ(registry->GetCount(), 1);
    // The next type takes that record over; the count stays within the capacity.
    S_GBUFFER_TYPE_RECORD* taken = registry->Add(&three);
    ASSERT_NE(taken, nullptr);
    EXPECT_EQ(registry->GetCount(), 1);
    EXPECT_EQ(registry->Add(&five), nullptr) << "full";
    EXPECT_EQ(registry->Add(&three), nullptr) << "present";
    EXPECT_EQ(registry->GetCount(), 1);
    const int32_t index0 = 0, index1 = 1;
    EXPECT_EQ(registry->GetRecord(&index0), taken);
    EXPECT_EQ(registry->GetRecord(&index1), nullptr);
    EXPECT_EQ(registry->Find(&three), taken);
    EXPECT_EQ(registry->Find(&five), nullptr);

    registry->Release();
    EXPECT_EQ(registry->GetCapacity(), 0);
    EXPECT_EQ(registry->Add(&three), nullptr) << "no records";
    EXPECT_EQ(allocator.LiveCount(), 0);
    const uint32_t none = 0;
    EXPECT_FALSE(SetupGBufferTypeRegistry(&none));
}

TEST(GBufferAccessory, RegistersTypesAtShaderCreation)
{
    GBufferRig g(2);
    CGBufferTypeRegistry* registry = GetGBufferTypeRegistry();
    GBufferShader* a = g.Make({{"ShaderType", 3}, {"DepthInMRT", 1}, {"MRTNum", 2}});
    ASSERT_NE(a, nullptr);
    // A second shader of type 3 keeps the first one's record.
    GBufferShader* b = g.Make({{"ShaderType", 3}, {"MRTNum", 4}});
    ASSERT_NE(b, nullptr);
    GBufferShader* c = g.Make({{"ShaderType", 5}});
    ASSERT_NE(c, nullptr);
    const int32_t three = 3;
    const S_GBUFFER_TYPE_RECORD* record = registry->Find(&three);
    ASSERT_NE(record, nullptr);
    EXPECT_EQ(record->depthInMrt, 1);
    EXPECT_EQ(record->mrtCount, 2);
    EXPECT_EQ(registry->GetCount(), 2);

    // A third type finds no room; a negative type is refused.
    EXPECT_EQ(g.Make({{"ShaderType", 7}}), nullptr);
    EXPECT_EQ(g.Make({{"ShaderType", -1}}), nullptr);
    EXPECT_EQ(registry->GetCount(), 2);
    for (GBufferShader* shader : {a, b, c})
        shader->ReleaseReference();
}

TEST(GBufferAccessory, DefaultDrawIdsWrapAt256)
{
    CGBufferStateScope state;
    for (int32_t n = 0; n < 256; ++n)
        ASSERT_EQ(NextDrawId(nullptr), n);
    EXPECT_EQ(NextDrawId(nullptr), 0);
}

TEST(GBufferAccessory, DrawIdsReachTheShaderOnlyWhenItsProgramsUseThem)
{
    GBufferRig g(5);
    GBufferShader* shader = g.Make({{"ShaderType", 1}});
    ASSERT_NE(shader, nullptr);
    CShaderParameterSet* set = shader->GetOwnSet();
    ASSERT_NE(set, nullptr);
    // InitParameters put both inline at 0.
    const int32_t material = set->FindParameter("nMtrID");
    ASSERT_GE(material, 0);
    EXPECT_EQ(set->Records()[material].sourceMode, kSourceInline);
    EXPECT_EQ(DrawOnce(shader), 0);
    EXPECT_EQ(DrawOnce(shader), 1);

    struct Calls {
        int count = 0;
        CShader* shader = nullptr;
    } calls;
    SetDrawIdCallback(
        [](void* context, CShader* s) {
            auto* c = static_cast<Calls*>(context);
            ++c->count;
            c->shader = s;
            return 77;
        },
        &calls);
    EXPECT_EQ(DrawOnce(shader), 77);
    EXPECT_EQ(calls.count, 1);
    EXPECT_EQ(calls.shader, shader);

    // (The first shader stays alive: the render context still points at its programs.)
    GBufferShader* unused = g.Make({{"ShaderType", 2}}, false);
    ASSERT_NE(unused, nullptr);
    DrawOnce(unused);
    EXPECT_EQ(calls.count, 1) << "no callback without a use of drawID";
    unused->ReleaseReference();
    shader->ReleaseReference();

    // A null function brings the default back.
    SetDrawIdCallback(nullptr, &calls);
    DrawIdCallback callback = nullptr;
    void* context = &calls;
    GetDrawIdCallback(&callback, &context);
    EXPECT_EQ(context, nullptr);
    EXPECT_EQ(callback(nullptr, nullptr), 2);
}

}  // namespace
