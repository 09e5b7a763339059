// The "ClusterDecalList" accessory on a real shader: creation refuses
// entries that cannot paint decals, Begin binds the four decal buffers at
// the pixel stage (the extended one at slot 19 unless the entry names
// another) and writes the cluster numbers only when they change, End
// unbinds, and the decal slice distances refuse pairs the depth mapping
// cannot use.
#include "qmgl/shader/accessory/cluster_decal_list_accessory.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "accessory_test_rig.h"
#include "host/gpu/resource/resource_desc.h"
#include "qmgl/device/buffer/buffers.h"
#include "qmgl/device/shader_program.h"
#include "qmgl/device/texture/render_target.h"
#include "qmgl/device/texture/texture.h"
#include "qmgl/model/camera.h"
#include "qmgl/shader/accessory/cluster_light_math.h"

namespace {

using namespace qmgl;
using accessorytest::Entry;
using testsupport::DecodedCommand;

using DecalShader = CShaderDecorator<shadertest::TestShader>;
using Options = std::vector<std::pair<std::string, int32_t>>;

const Options kDecalOptions = {{"IndicesSlot", 3}, {"PositionsSlot", 4}, {"AttributesSlot", 5},
                               {"ClusterSize", 64}, {"ClusterZNum", 16}};

struct DecalListRig {
    CShaderAccessoryRegistryScope creators;
    shadertest::ShaderRig rig;
    accessorytest::Log log;
    DecalShader* shader = nullptr;
    CGpuBuffer* buffers[kDecalBufferCount] = {};
    CTexture* target = nullptr;

    explicit DecalListRig(const Options& options)
    {
        GetClusterDecalListCreator();
        rig.Load(accessorytest::MinimalSpec({Entry("ClusterDecalList", 0, options)}));
        bool initialized = false;
        shader = accessorytest::MakeDecorated<DecalShader>(rig, &log, &initialized);
        if (shader != nullptr && !initialized) {
            shader->ReleaseReference();
            shader = nullptr;
        }
        for (uint32_t role = 0; role < kDecalBufferCount; ++role) {
            buffers[role] = rig.Device()->CreateTypedBuffer(nullptr, 64, 3, 0, host::gpu::kBindShaderResource, false);
            EXPECT_NE(buffers[role], nullptr);
            SetDecalListBuffer(role, buffers[role]);
        }
    }
    ~DecalListRig()
    {
        ResetDecalListState();
        for (CGpuBuffer* buffer : buffers)
            if (buffer != nullptr)
                buffer->ReleaseReference();
        if (target != nullptr) {
            rig.Device()->PopRenderTargets(0);
            target->ReleaseReference();
        }
        if (shader != nullptr)
            shader->ReleaseReference();
        rig.Device()->DrainPendingReleases();
    }
    CClusterDecalListAccessory* Accessory()
    {
        return static_cast<CClusterDecalListAccessory*>(shader->FindAccessory("ClusterDecalList"));
    }
    void Viewport(int32_t width, int32_t height)
    {
        target = rig.Device()->CreateRenderTarget(width, height, 1, 0, 0, false);
        ASSERT_NE(target, nullptr);
        CRenderTarget* list[1] = {target->GetRenderTarget(0)};
        ASSERT_TRUE(rig.Device()->PushRenderTargetSet(list, nullptr, 1, true, 0, 0, 1.0f, 0));
        rig.recorded.Take();
    }
    // {stage, slot, view} of every buffer-view command recorded since the last call.
    std::vector<std::vector<uintptr_t>> Bindings()
    {
        std::vector<std::vector<uintptr_t>> found;
        for (const DecodedCommand& c : rig.recorded.Take())
            if (c.opcode == DL_SET_SHADER_RESOURCE)
                found.push_back({c.argument & 0xFF, c.argument >> 8,
                                 reinterpret_cast<uintptr_t>(LoadPointer<const void>(c.payload.data()))});
        return found;
    }
    uintptr_t View(uint32_t role) { return reinterpret_cast<uintptr_t>(buffers[role]->GetShaderView()); }
    int32_t Index(const char* name) { return shader->GetOwnSet()->FindParameter(name); }
    const uint8_t* Value(const char* name)
    {
        return CShaderParameterSet::ValueData(shader->GetOwnSet()->Records()[Index(name)]);
    }
    bool Dirty(const char* name)
    {
        return (shader->GetOwnSet()->m_dirtyMask & CShaderParameterSet::DirtyBit(Index(name))) != 0;
    }
};

TEST(ClusterDecalListAccessory, EntriesThatCannotPaintDecalsFailCreation)
{
    auto without = [](const char* name) {
        Options options;
        for (const auto& option : kDecalOptions)
            if (option.first != name)
                options.push_back(option);
        return options;
    };
    auto with = [](const char* name, int32_t value) {
        Options options = kDecalOptions;
        for (auto& option : options)
            if (option.first == name)
                option.second = value;
        return options;
    };
    struct Case {
        const char* what;
        Options options;
    } cases[] = {
        {"no IndicesSlot", without("IndicesSlot")},   {"no PositionsSlot", without("PositionsSlot")},
        {"no AttributesSlot", without("AttributesSlot")}, {"no ClusterSize", without("ClusterSize")},
        {"no ClusterZNum", without("ClusterZNum")},   {"cluster size 0", with("ClusterSize", 0)},
        {"no slices", with("ClusterZNum", 0)},        {"indices slot 16", with("IndicesSlot", 16)},
    };
    for (const Case& c : cases) {
        DecalListRig r(c.options);
        EXPECT_EQ(r.shader, nullptr) << c.what;
    }
    EXPECT_EQ(GetClusterDecalListCreator()->GetParameterCount(nullptr), 2u);
    EXPECT_FALSE(GetClusterDecalListCreator()->Construct(nullptr, nullptr, nullptr)) << "null memory builds nothing";
}

TEST(ClusterDecalListAccessory, BeginBindsTheBuffersAndWritesTheClusterNumbersOnlyOnChange)
{
    DecalListRig r(kDecalOptions);
    ASSERT_NE(r.shader, nullptr);
    r.Viewport(1280, 720);
    r.shader->GetOwnSet()->m_dirtyMask = 0;
    ASSERT_TRUE(r.Accessory()->Begin(r.shader));
    const std::vector<std::vector<uintptr_t>> bound = {
        {kStagePixel, 3, r.View(kDecalBufferIndices)},
        {kStagePixel, 4, r.View(kDecalBufferBounds)},
        {kStagePixel, 5, r.View(kDecalBufferAttributes)},
        {kStagePixel, 19, r.View(kDecalBufferExtended)},  // the default past the cached slots
    };
    EXPECT_EQ(r.Bindings(), bound);
    int32_t pitch[2] = {};
    std::memcpy(pitch, r.Value("nDecalClstPtch"), sizeof(pitch));
    EXPECT_EQ(pitch[0], 20);
    EXPECT_EQ(pitch[1], 240);
    const S_CAMERA& camera = r.rig.context->GetDefaultCamera();
    const Math::Vector4 expected = ClusterDepthParameters(camera.nearPlane, camera.farPlane,
                                                          (camera.flags & kCameraReversedDepth) != 0, 500.0f,
                                                          50000.0f, 16);
    float depth[4] = {};
    std::memcpy(depth, r.Value("vDecalClstZPrm"), sizeof(depth));
    EXPECT_EQ(depth[0], expected.x);
    EXPECT_EQ(depth[1], expected.y);
    EXPECT_EQ(depth[2], expected.z);
    EXPECT_EQ(depth[3], expected.w);
    EXPECT_TRUE(r.Dirty("nDecalClstPtch"));
    EXPECT_TRUE(r.Dirty("vDecalClstZPrm"));
    r.shader->GetOwnSet()->m_dirtyMask = 0;
    r.Accessory()->Begin(r.shader);
    EXPECT_FALSE(r.Dirty("nDecalClstPtch")) << "the same draw changes nothing";
    EXPECT_FALSE(r.Dirty("vDecalClstZPrm"));
    r.Bindings();
    r.Accessory()->End(r.shader);
    const std::vector<std::vector<uintptr_t>> unbound = {
        {kStagePixel, 3, 0}, {kStagePixel, 4, 0}, {kStagePixel, 5, 0}, {kStagePixel, 19, 0}};
    EXPECT_EQ(r.Bindings(), unbound);
    // New slice distances reach the next draw.
    ASSERT_TRUE(SetDecalSliceDistances(100.0f, 1000.0f));
    r.Accessory()->Begin(r.shader);
    EXPECT_TRUE(r.Dirty("vDecalClstZPrm"));
}

TEST(ClusterDecalListAccessory, AnEntryMayNameTheExtendedSlot)
{
    Options options = kDecalOptions;
    options.push_back({"ExAttributesSlot", 7});
    DecalListRig r(options);
    ASSERT_NE(r.shader, nullptr);
    EXPECT_EQ(r.Accessory()->GetOptions().slots[kDecalBufferExtended], 7);
    r.Viewport(64, 64);
    r.Accessory()->Begin(r.shader);
    const std::vector<std::vector<uintptr_t>> bindings = r.Bindings();
    ASSERT_EQ(bindings.size(), 4u);
    EXPECT_EQ(bindings[3], (std::vector<uintptr_t>{kStagePixel, 7, r.View(kDecalBufferExtended)}));
}

TEST(ClusterDecalListAccessory, SliceDistancesTheMappingCannotUseAreRefused)
{
    struct Case {
        float first, last;
    } refused[] = {{100.0f, 100.0f}, {0.0f, 1000.0f}, {100.0f, -5.0f}, {-1.0f, -2.0f}, {100.0f, INFINITY}};
    for (const Case& c : refused) {
        EXPECT_FALSE(SetDecalSliceDistances(c.first, c.last)) << c.first << " " << c.last;
        float first = 0.0f;
        float last = 0.0f;
        GetDecalSliceDistances(&first, &last);
        EXPECT_EQ(first, kDefaultDecalFirstSlice) << "the old pair stays";
        EXPECT_EQ(last, kDefaultDecalLastSlice);
    }
    EXPECT_TRUE(SetDecalSliceDistances(2000.0f, 200.0f)) << "any order, as long as they differ";
    ResetDecalListState();
}

}  // namespace
