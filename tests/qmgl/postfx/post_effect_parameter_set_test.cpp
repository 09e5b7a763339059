// Parameter sets: the nodes a new set builds and their room, reads and
// writes by name, semantic and position, texture nodes, the 256-node limit
// and aligned node values.
#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "postfx_instance_rig.h"
#include "qmgl/device/texture/texture.h"
#include "support/postfx/qps_writer.h"

namespace {

using namespace qmgl;
using namespace testsupport;
using postfxtest::Floats;
using postfxtest::InstanceRig;
using postfxtest::SceneWriter;

// Exposed: "g_fScale" (one float), "g_vColor" (four floats, semantic
// "COLOR"); hidden: "g_fHidden". Input target "Depth" (kind 5).
std::vector<uint8_t> SetPackage()
{
    QpsWriter w = SceneWriter();
    w.Parameter({"g_fScale", "", 21, Floats({2})});
    w.Parameter({"g_vColor", "COLOR", 25, Floats({1, 2, 3, 4})});
    QpsParameterSpec hidden("g_fHidden", "", 21, Floats({9}));
    hidden.exposed = 0;
    w.Parameter(hidden);
    w.Target({"Depth", "INPUT_DEPTH", 5, 1});
    w.Pass({"Main", 0});
    return w.Build();
}

TEST(PostEffectParameterSet, NewSetHoldsEveryExposedValueChangedAndTheInputs)
{
    InstanceRig r;
    CPostEffectInstance* instance = r.Load(SetPackage());
    ASSERT_NE(instance, nullptr);
    CPostEffectParameterSet* set = r.Set(instance);
    ASSERT_NE(set, nullptr);
    ASSERT_EQ(set->GetNodeCount(), 3u);
    struct Expected {
        const char* name;
        uint32_t index, type, size;
    } expected[] = {{"g_fScale", 0, 21, 4}, {"g_vColor", 1, 25, 16}, {"Depth", 1, 85, 8}};
    for (int32_t n = 0; n < 3; ++n) {
        SCOPED_TRACE(expected[n].name);
        EXPECT_EQ(set->FindNodeByName(expected[n].name), n);
        const S_POST_EFFECT_PARAMETER_NODE* node = set->GetNodeAt(n);
        EXPECT_EQ(node->index, expected[n].index);
        uint32_t size = 0, type = 0, count = 0;
        const void* value = set->GetValueAt(n, &size, &type, &count);
        EXPECT_EQ(type, expected[n].type);
        EXPECT_EQ(size, expected[n].size);
        // Values and heads stay 8-byte aligned whatever the sizes before them.
        EXPECT_EQ(reinterpret_cast<uintptr_t>(value) % 8, 0u);
        EXPECT_EQ(node->changed, expected[n].type != 85 ? 1 : 0);
    }
    float colour[4];
    std::memcpy(colour, set->GetValueBySemantic("COLOR", nullptr, nullptr, nullptr), 16);
    EXPECT_EQ(colour[3], 4.0f);
    EXPECT_EQ(set->FindNodeByName("g_fHidden"), -1);
    // Zero extra bytes: no room for even one user float.
    EXPECT_EQ(set->AddUserNode("extra", 21, 1), -1);
}

TEST(PostEffectParameterSet, UserNodesFitTheRoomTheyReserve)
{
    InstanceRig r;
    CPostEffectInstance* instance = r.Load(SetPackage());
    CPostEffectParameterSet* set = r.Set(instance, CPostEffectParameterSet::NodeSize(25, 2));
    ASSERT_NE(set, nullptr);
    EXPECT_EQ(set->AddUserNode("pair", 25, 2), 3);
    EXPECT_EQ(set->AddUserNode("more", 21, 1), -1);
    EXPECT_EQ(set->AddUserNode("texture", 85, 1), -1);  // user values need a size
    uint32_t size = 0, type = 0, count = 0;
    void* value = set->GetValueByName("pair", &size, &type, &count);
    ASSERT_NE(value, nullptr);
    EXPECT_EQ(size, 32u);
    EXPECT_EQ(count, 2u);
    // User nodes are written through their address, never by SetParameter.
    const std::vector<uint8_t> bytes = Floats({1, 2, 3, 4, 5, 6, 7, 8});
    EXPECT_FALSE(set->SetParameter("pair", bytes.data(), 32));
}

TEST(PostEffectParameterSet, WritesCheckLengthNodeKindAndTarget)
{
    InstanceRig r;
    CPostEffectInstance* instance = r.Load(SetPackage());
    CPostEffectParameterSet* set = r.Set(instance);
    ASSERT_NE(set, nullptr);
    set->GetNodeAt(1)->changed = 0;
    const std::vector<uint8_t> colour = Floats({5, 6, 7, 8});
    EXPECT_FALSE(set->SetParameter("g_vColor", colour.data(), 15));
    EXPECT_EQ(set->GetNodeAt(1)->changed, 0);
    EXPECT_TRUE(set->SetParameterBySemantic("COLOR", colour.data(), 16));
    EXPECT_EQ(set->GetNodeAt(1)->changed, 1);
    EXPECT_FALSE(set->SetParameter("g_fHidden", colour.data(), 4));
    EXPECT_FALSE(set->SetParameter("nothing", colour.data(), 4));

    S_TEXTURE* texture = &r.scene->Record();
    EXPECT_FALSE(set->SetTexture("g_vColor", texture));  // a value node
    EXPECT_TRUE(set->SetTextureBySemantic("INPUT_DEPTH", texture));
    EXPECT_EQ(set->GetTextureAt(2), texture);
    EXPECT_EQ(set->GetTextureAt(1), nullptr);

    uint32_t size = 7, type = 7, count = 7;
    EXPECT_EQ(set->GetValueByName("nothing", &size, &type, &count), nullptr);
    EXPECT_EQ(size, 0u);
    EXPECT_EQ(type, static_cast<uint32_t>(INT_MAX));
    EXPECT_EQ(count, 0u);
    EXPECT_EQ(set->GetValueAt(-1, &size, &type, &count), nullptr);
}

TEST(PostEffectParameterSet, PositionsNeverWrapAndSetsHoldAtMost256Nodes)
{
    InstanceRig r;
    CPostEffectInstance* instance = r.Load(SetPackage());
    CPostEffectParameterSet* set = r.Set(instance, 300 * CPostEffectParameterSet::NodeSize(21, 1));
    ASSERT_NE(set, nullptr);
    int32_t last = -1;
    for (uint32_t n = set->GetNodeCount(); n < kMaxParameterNodes; ++n)
        last = set->AddUserNode(("user" + std::to_string(n)).c_str(), 21, 1);
    EXPECT_EQ(last, 255);
    EXPECT_EQ(set->AddUserNode("one too many", 21, 1), -1);
    // Position 256 is past the last node, not node 0 again.
    EXPECT_EQ(set->GetValueAt(256, nullptr, nullptr, nullptr), nullptr);
    EXPECT_NE(set->GetValueAt(255, nullptr, nullptr, nullptr), nullptr);
    const std::vector<uint8_t> value = Floats({3});
    EXPECT_FALSE(set->SetValueAt(256, value.data(), 4));
    EXPECT_TRUE(set->SetValueAt(0, value.data(), 4));

    // A package with more exposed values than a set can hold gets no set.
    QpsWriter w = SceneWriter();
    for (int n = 0; n < 257; ++n)
        w.Parameter({"p" + std::to_string(n), "", 21, Floats({0})});
    w.Pass({"Main", 0});
    CPostEffectInstance* wide = r.Load(w.Build());
    ASSERT_NE(wide, nullptr);
    const int32_t live = r.rig.rig.allocator.LiveCount();
    EXPECT_EQ(wide->CreateParameterSet(0), nullptr);
    EXPECT_EQ(r.rig.rig.allocator.LiveCount(), live);
}

TEST(PostEffectParameterSet, APrivateTargetThatCannotBeHadFailsTheSet)
{
    InstanceRig r;
    QpsWriter w = SceneWriter();
    w.Target({"Mine", "", 4, 1});
    w.Pass({"Main", 0});
    CPostEffectInstance* instance = r.Load(w.Build());
    ASSERT_NE(instance, nullptr);
    const int32_t live = r.rig.rig.allocator.LiveCount();
    r.rig.rig.hostDevice->Failures().Inject(host::gpu::Call::CreateTexture2D, host::gpu::kErrorOutOfMemory);
    EXPECT_EQ(instance->CreateParameterSet(0), nullptr);
    EXPECT_EQ(r.rig.rig.allocator.LiveCount(), live);
}

}  // namespace
