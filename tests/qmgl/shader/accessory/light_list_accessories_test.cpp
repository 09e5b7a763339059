// The tile and cluster light-list accessories on real shaders: creation
// refuses entries that cannot light, Begin binds the process-wide buffers to
// the named slots (decoded commands) and End unbinds them, the per-draw
// numbers follow the viewport, camera and settings and are written only on
// a change, the kept texture goes to binding id 32's slot, and the buffer
// setters count their references.
#include "qmgl/shader/accessory/light_list_accessories.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "accessory_test_rig.h"
#include "host/gpu/resource/resource_desc.h"
#include "qmgl/device/buffer/buffers.h"
#include "qmgl/device/texture/render_target.h"
#include "qmgl/device/shader_program.h"
#include "qmgl/device/texture/texture.h"
#include "qmgl/shader/accessory/cluster_light_math.h"
#include "qmgl/shader/accessory/light_list_buffers.h"

namespace {

using namespace qmgl;
using accessorytest::Entry;
using accessorytest::Log;
using testsupport::DecodedCommand;

using ListShader = CShaderDecorator<shadertest::TestShader>;
using Options = std::vector<std::pair<std::string, int32_t>>;

class LightListAccessoriesCountedOwner final : public CResource {
public:
    void Destroy() override { ++destroyed; }
    int destroyed = 0;
};

// A shader carrying one light-list entry, the six buffers of both sets and
// a colour target whose size is the viewport the lists see.
struct LightListAccessoriesListRig {
    CShaderAccessoryRegistryScope creators;
    shadertest::ShaderRig rig;
    Log log;
    ListShader* shader = nullptr;
    CGpuBuffer* buffers[2][kLightBufferCount] = {};
    CTexture* target = nullptr;

    LightListAccessoriesListRig(const char* name, const Options& options, int32_t textureSampler = 9)
    {
        GetTileLightListCreator();
        GetClusterLightListCreator();
        testsupport::ShaderFileSpec spec = accessorytest::MinimalSpec({Entry(name, 0, options)});
        testsupport::ShaderFileBindingList list;
        list.entries.push_back({kLightListTextureBinding, -1, static_cast<int16_t>(textureSampler), -1, "sLightTex"});
        spec.bindingLists = {list};
        spec.passes[0].bindingList = 0;
        rig.Load(spec);
        bool initialized = false;
        shader = accessorytest::MakeDecorated<ListShader>(rig, &log, &initialized);
        if (shader != nullptr && !initialized) {
            shader->ReleaseReference();
            shader = nullptr;
        }
        for (uint32_t set = 0; set < 2; ++set)
            for (uint32_t role = 0; role < kLightBufferCount; ++role) {
                buffers[set][role] =
                    rig.Device()->CreateTypedBuffer(nullptr, 64, 3, 0, host::gpu::kBindShaderResource, false);
                EXPECT_NE(buffers[set][role], nullptr);
                if (set == 0)
                    SetTileLightListBuffer(role, buffers[set][role]);
                else
                    SetClusterLightListBuffer(role, buffers[set][role]);
            }
    }
    ~LightListAccessoriesListRig()
    {
        ResetClusterLightSettings();
        ResetLightListBuffers();
        for (auto& set : buffers)
            for (CGpuBuffer* buffer : set)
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
    CShaderAccessory* Accessory(const char* name) { return static_cast<CShaderAccessory*>(shader->FindAccessory(name)); }
    // Pushes a colour target of the given size: its viewport is the one Begin reads.
    void Viewport(int32_t width, int32_t height)
    {
        if (target != nullptr) {
            rig.Device()->PopRenderTargets(0);
            target->ReleaseReference();
        }
        target = rig.Device()->CreateRenderTarget(width, height, 1, 0, 0, false);
        ASSERT_NE(target, nullptr);
        CRenderTarget* list[1] = {target->GetRenderTarget(0)};
        ASSERT_TRUE(rig.Device()->PushRenderTargetSet(list, nullptr, 1, true, 0, 0, 1.0f, 0));
        rig.recorded.Take();
    }
    // The buffer-view commands (33) of what was recorded: {stage, slot, view}.
    struct Binding {
        uint32_t stage;
        uint32_t slot;
        const void* view;
        bool operator==(const Binding& o) const { return stage == o.stage && slot == o.slot && view == o.view; }
    };
    std::vector<Binding> BufferBindings()
    {
        std::vector<Binding> found;
        for (const DecodedCommand& c : rig.recorded.Take())
            if (c.opcode == DL_SET_SHADER_RESOURCE)
                found.push_back({c.argument & 0xFF, c.argument >> 8, LoadPointer<const void>(c.payload.data())});
        return found;
    }
    const void* View(uint32_t set, uint32_t role) { return buffers[set][role]->GetShaderView(); }
    template <class T>
    void Value(const char* name, T* out, size_t bytes)
    {
        CShaderParameterSet* set = shader->GetOwnSet();
        const int32_t index = set->FindParameter(name);
        ASSERT_GE(index, 0) << name;
        std::memcpy(out, CShaderParameterSet::ValueData(set->Records()[index]), bytes);
    }
    bool Dirty(const char* name)
    {
        CShaderParameterSet* set = shader->GetOwnSet();
        return (set->m_dirtyMask & CShaderParameterSet::DirtyBit(set->FindParameter(name))) != 0;
    }
    void ClearDirty() { shader->GetOwnSet()->m_dirtyMask = 0; }
};

const Options kTileOptions = {{"IndicesSlot", 3}, {"PositionsSlot", 4}, {"AttributesSlot", 5}, {"TileSize", 16}};

TEST(LightListAccessories, EntriesThatCannotLightFailCreation)
{
    struct Case {
        const char* what;
        const char* name;
        Options options;
    } cases[] = {
        {"tile without TileSize", "TileLightList", {{"IndicesSlot", 3}, {"PositionsSlot", 4}, {"AttributesSlot", 5}}},
        {"tile size 0", "TileLightList", {{"IndicesSlot", 3}, {"PositionsSlot", 4}, {"AttributesSlot", 5}, {"TileSize", 0}}},
        {"tile slot 16", "TileLightList", {{"IndicesSlot", 16}, {"PositionsSlot", 4}, {"AttributesSlot", 5}, {"TileSize", 8}}},
        {"cluster size 0", "ClusterLightList", {{"Target", 0}, {"ClusterSize", 0}, {"ClusterZNum", 16}, {"FadeOut", 1}}},
        {"cluster without FadeOut", "ClusterLightList", {{"Target", 0}, {"ClusterSize", 64}, {"ClusterZNum", 16}}},
        {"cluster zero slices", "ClusterLightList", {{"Target", 0}, {"ClusterSize", 64}, {"ClusterZNum", 0}, {"FadeOut", 1}}},
    };
    for (const Case& c : cases) {
        LightListAccessoriesListRig r(c.name, c.options);
        EXPECT_EQ(r.shader, nullptr) << c.what;
    }
    LightListAccessoriesListRig good("TileLightList", kTileOptions);
    EXPECT_NE(good.shader, nullptr);
}

TEST(LightListAccessories, TileListBindsItsSlotsAndCountsTilesOnlyOnChange)
{
    LightListAccessoriesListRig r("TileLightList", kTileOptions);
    ASSERT_NE(r.shader, nullptr);
    CShaderAccessory* tile = r.Accessory("TileLightList");
    ASSERT_NE(tile, nullptr);
    r.Viewport(1280, 8);
    r.ClearDirty();
    ASSERT_TRUE(tile->Begin(r.shader));
    // The unused extended and spot slots (-1) are never bound.
    const std::vector<LightListAccessoriesListRig::Binding> expected = {
        {kStagePixel, 3, r.View(0, kLightBufferIndices)},
        {kStagePixel, 4, r.View(0, kLightBufferPositions)},
        {kStagePixel, 5, r.View(0, kLightBufferAttributes)},
    };
    EXPECT_EQ(r.BufferBindings(), expected);
    int32_t tiles = 0;
    r.Value("nTileNumX", &tiles, 4);
    EXPECT_EQ(tiles, 80);
    EXPECT_TRUE(r.Dirty("nTileNumX"));
    r.ClearDirty();
    tile->Begin(r.shader);
    EXPECT_FALSE(r.Dirty("nTileNumX")) << "the same count is not written again";
    r.BufferBindings();
    tile->End(r.shader);
    const std::vector<LightListAccessoriesListRig::Binding> unbound = {{kStagePixel, 3, nullptr}, {kStagePixel, 4, nullptr},
                                                   {kStagePixel, 5, nullptr}};
    EXPECT_EQ(r.BufferBindings(), unbound);
    r.Viewport(1281, 8);
    tile->Begin(r.shader);
    r.Value("nTileNumX", &tiles, 4);
    EXPECT_EQ(tiles, 81);
}

TEST(LightListAccessories, ExtendedAndSpotSlotsAreBoundWhenTheOptionsNeedThem)
{
    Options options = kTileOptions;
    options.push_back({"AttCurv", 0x88});
    options.push_back({"OccRate", 1});
    options.push_back({"ExAttributesSlot", 6});
    options.push_back({"SptAttributesSlot", 7});
    options.push_back({"SptAttCurv", 3});
    options.push_back({"SptExAttributesSlot", 8});
    LightListAccessoriesListRig r("TileLightList", options);
    ASSERT_NE(r.shader, nullptr);
    r.Viewport(64, 8);
    r.Accessory("TileLightList")->Begin(r.shader);
    const std::vector<LightListAccessoriesListRig::Binding> expected = {
        {kStagePixel, 3, r.View(0, kLightBufferIndices)},     {kStagePixel, 4, r.View(0, kLightBufferPositions)},
        {kStagePixel, 5, r.View(0, kLightBufferAttributes)},  {kStagePixel, 6, r.View(0, kLightBufferExtended)},
        {kStagePixel, 7, r.View(0, kLightBufferSpotAttributes)}, {kStagePixel, 8, r.View(0, kLightBufferSpotExtended)},
    };
    EXPECT_EQ(r.BufferBindings(), expected);
}

TEST(LightListAccessories, ClusterParameterCountFollowsTheFlags)
{
    const Options base = {{"Target", 0}, {"ClusterSize", 64}, {"ClusterZNum", 16}, {"FadeOut", 1}};
    struct Case {
        Options extra;
        uint32_t count;
    } cases[] = {{{}, 3}, {{{"ProjType", 1}}, 4}, {{{"ProjType", 1}, {"Scaling", 1}}, 5}};
    for (const Case& c : cases) {
        Options options = base;
        options.insert(options.end(), c.extra.begin(), c.extra.end());
        LightListAccessoriesListRig r("ClusterLightList", options);
        ASSERT_NE(r.shader, nullptr) << c.count;
        const auto* entry = r.Accessory("ClusterLightList")->GetEntry();
        EXPECT_EQ(GetClusterLightListCreator()->GetParameterCount(entry), c.count);
        EXPECT_EQ(r.shader->GetOwnSet()->FindParameter("vPartialP2V") >= 0, c.count >= 4) << c.count;
        EXPECT_EQ(r.shader->GetOwnSet()->FindParameter("fClstScl") >= 0, c.count == 5) << c.count;
    }
}

TEST(LightListAccessories, ClusterPerDrawNumbersFollowViewportCameraAndSettings)
{
    LightListAccessoriesListRig r("ClusterLightList", {{"Target", 0}, {"ClusterSize", 64}, {"ClusterZNum", 16}, {"FadeOut", 1},
                                   {"ProjType", 1}, {"Scaling", 1}});
    ASSERT_NE(r.shader, nullptr);
    auto* cluster = static_cast<CClusterLightListAccessory*>(r.Accessory("ClusterLightList"));
    r.Viewport(1920, 1080);
    ASSERT_TRUE(cluster->Begin(r.shader));
    EXPECT_TRUE(r.BufferBindings().empty()) << "Target 0 binds nothing";
    int32_t pitch[2] = {};
    r.Value("nClstPtch", pitch, 8);
    EXPECT_EQ(pitch[0], 30);
    EXPECT_EQ(pitch[1], 510);
    float depth[4] = {};
    r.Value("vClstZPrm", depth, 16);
    EXPECT_NEAR(depth[2], -2.257725f, 1e-5f);
    EXPECT_NEAR(depth[3], -19.242275f, 1e-4f);
    float fade[2] = {};
    r.Value("vFadeDist", fade, 8);
    EXPECT_EQ(fade[0], -48000.0f);
    EXPECT_EQ(fade[1], -50000.0f);
    float scale = 0;
    r.Value("fClstScl", &scale, 4);
    EXPECT_EQ(scale, 1.0f);
    // Half resolution: twice the clusters per row, the scale's inverse 2.
    r.ClearDirty();
    ASSERT_TRUE(SetClusterResolutionScale(0.5f));
    EXPECT_TRUE(cluster->IsEnabled(0, 0));
    r.Value("nClstPtch", pitch, 8);
    EXPECT_EQ(pitch[0], 60);
    r.Value("fClstScl", &scale, 4);
    EXPECT_EQ(scale, 2.0f);
    EXPECT_FALSE(r.Dirty("vFadeDist")) << "unchanged values stay clean";
    EXPECT_FALSE(r.Dirty("vClstZPrm"));
}

TEST(LightListAccessories, ClusterTargetTwoBindsOnlyIndicesAndSpotsAtTheRequestedStage)
{
    const Options options = {{"Target", 2},      {"IndicesSlot", 1}, {"PositionsSlot", 2},
                             {"AttributesSlot", 3}, {"SptAttributesSlot", 4}, {"ClusterSize", 32},
                             {"ClusterZNum", 8},    {"FadeOut", 0}};
    for (bool compute : {false, true}) {
        LightListAccessoriesListRig r("ClusterLightList", options, 11);
        ASSERT_NE(r.shader, nullptr);
        auto* cluster = static_cast<CClusterLightListAccessory*>(r.Accessory("ClusterLightList"));
        EXPECT_EQ(cluster->GetOptions().slots[kLightBufferPositions], kLightListNoSlot);
        cluster->SetCompute(compute);
        LightListAccessoriesCountedOwner owner;
        owner.SetReferenceCount(1);
        CTexture* texture = r.rig.Device()->CreateTexture2D(4, 4, 1, 0, 0);
        ASSERT_NE(texture, nullptr);
        r.shader->SetUserObject(kLightListTextureNotify, &texture->Record(), &owner);
        r.Viewport(64, 64);
        cluster->Begin(r.shader);
        const uint32_t stage = compute ? kStageCompute : kStagePixel;
        std::vector<DecodedCommand> commands = r.rig.recorded.Take();
        std::vector<LightListAccessoriesListRig::Binding> bound;
        int textures = 0;
        for (const DecodedCommand& c : commands) {
            if (c.opcode == DL_SET_SHADER_RESOURCE)
                bound.push_back({c.argument & 0xFF, c.argument >> 8, LoadPointer<const void>(c.payload.data())});
            if (c.opcode == DL_SET_TEXTURE && c.stage == static_cast<int32_t>(kStageCompute) && c.slot == 11)
                ++textures;
        }
        const std::vector<LightListAccessoriesListRig::Binding> expected = {{stage, 1, r.View(1, kLightBufferIndices)},
                                                        {stage, 4, r.View(1, kLightBufferSpotAttributes)}};
        EXPECT_EQ(bound, expected) << compute;
        EXPECT_EQ(textures, compute ? 1 : 0) << "the kept texture goes to the compute stage only in compute mode";
        cluster->End(r.shader);
        r.shader->SetUserObject(kLightListTextureNotify, nullptr, nullptr);
        EXPECT_EQ(owner.GetReferenceCount(), 1);
        texture->ReleaseReference();
    }
}

TEST(LightListAccessories, TheKeptTextureGoesToBindingIdThirtyTwosSlotOnly)
{
    for (int32_t sampler : {9, kNoSamplerSlot}) {
        LightListAccessoriesListRig r("TileLightList", kTileOptions, sampler);
        ASSERT_NE(r.shader, nullptr);
        CShaderAccessory* tile = r.Accessory("TileLightList");
        LightListAccessoriesCountedOwner owner;
        owner.SetReferenceCount(1);
        int texture = 0;
        r.shader->SetUserObject(kLightListTextureNotify, &texture, &owner);
        EXPECT_EQ(owner.GetReferenceCount(), 2);
        r.shader->SetUserObject(5, &texture, nullptr);  // another kind: ignored
        EXPECT_EQ(owner.GetReferenceCount(), 2);
        for (uint32_t slot = 0; slot < kShaderTextureSlots; ++slot)
            r.shader->SetResourceSlot(static_cast<int32_t>(slot), nullptr);
        tile->Apply(r.shader);
        for (uint32_t slot = 0; slot < kShaderTextureSlots; ++slot)
            EXPECT_EQ(r.shader->GetResourceSlot(slot) == reinterpret_cast<const S_TEXTURE*>(&texture),
                      static_cast<int32_t>(slot) == sampler)
                << "sampler " << sampler << " slot " << slot;
        r.shader->ReleaseReference();
        r.shader = nullptr;
        EXPECT_EQ(owner.GetReferenceCount(), 1) << "released with the shader";
    }
}

TEST(LightListAccessories, BufferSettersExchangeReferences)
{
    shadertest::ShaderRig rig;
    CGpuBuffer* a = rig.Device()->CreateTypedBuffer(nullptr, 64, 3, 0, host::gpu::kBindShaderResource, false);
    CGpuBuffer* b = rig.Device()->CreateTypedBuffer(nullptr, 64, 3, 0, host::gpu::kBindShaderResource, false);
    ASSERT_NE(a, nullptr);
    ASSERT_NE(b, nullptr);
    SetTileLightListBuffer(kLightBufferIndices, a);
    SetTileLightListBuffer(kLightBufferIndices, a);  // the same buffer again stays alive
    EXPECT_EQ(a->GetReferenceCount(), 2);
    SetClusterLightListBuffer(kLightBufferIndices, b);
    EXPECT_EQ(GetTileLightListBuffer(kLightBufferIndices), a);
    EXPECT_EQ(GetClusterLightListBuffer(kLightBufferIndices), b) << "the two sets are apart";
    SetTileLightListBuffer(kLightBufferIndices, b);
    EXPECT_EQ(a->GetReferenceCount(), 1);
    EXPECT_EQ(b->GetReferenceCount(), 3);
    SetTileLightListBuffer(kLightBufferCount, a);  // no such role
    EXPECT_EQ(a->GetReferenceCount(), 1);
    EXPECT_EQ(GetTileLightListBuffer(kLightBufferCount), nullptr);
    ResetLightListBuffers();
    EXPECT_EQ(b->GetReferenceCount(), 1);
    EXPECT_EQ(GetClusterLightListBuffer(kLightBufferIndices), nullptr);
    a->ReleaseReference();
    b->ReleaseReference();
    rig.Device()->DrainPendingReleases();
}

}  // namespace
