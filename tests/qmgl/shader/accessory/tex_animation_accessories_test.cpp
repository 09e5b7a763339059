// Texture animation: the scroll and flip-book evaluation on known inputs,
// its precision over long running times, the slots it may write, and the
// targets the accessories take from pass binding lists.
#include "qmgl/shader/accessory/tex_animation_accessories.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstring>

#include "accessory_test_rig.h"

namespace {

using namespace qmgl;
using accessorytest::Entry;
using accessorytest::Log;

using AnimatedShader = CShaderDecorator<shadertest::TestShader>;

struct TexAnimationAccessoriesAnimationRig {
    CShaderAccessoryRegistryScope creators;
    shadertest::ShaderRig rig;
    Log log;
    AnimatedShader* shader = nullptr;

    // One accessory entry; the pass binding list holds `bindings` ({first, second, constant}).
    TexAnimationAccessoriesAnimationRig(const char* accessory, std::vector<std::array<int16_t, 3>> bindings = {})
    {
        RegisterTexAnimationCreators();
        GetTexAnimationAllCreator();
        testsupport::ShaderFileSpec spec = accessorytest::MinimalSpec({Entry(accessory)});
        testsupport::ShaderFileBindingList list;
        for (const auto& b : bindings)
            list.entries.push_back({b[0], b[1], -1, b[2], "s"});
        spec.bindingLists = {list};
        spec.passes[0].bindingList = 0;
        rig.Load(spec);
        shader = accessorytest::MakeDecorated<AnimatedShader>(rig, &log);
        EXPECT_NE(shader, nullptr);
        // Every texture transform is used by the programs.
        Selectable()->m_useMask |= 0xFull << kTexTransformFirst;
    }
    ~TexAnimationAccessoriesAnimationRig()
    {
        if (shader != nullptr)
            shader->ReleaseReference();
    }
    CShaderParameterSet* Selectable() { return rig.context->GetSet(kSetSelectable); }
    CShaderParameterSet* Own() { return shader->GetOwnSet(); }
    void Timer(float x, float y, float z) { Selectable()->SetVector4(kTimer, x, y, z, 0); }
    std::array<float, 4> Read(CShaderParameterSet* set, int32_t index)
    {
        std::array<float, 4> value;
        std::memcpy(value.data(), CShaderParameterSet::ValueData(set->Records()[index]), 16);
        return value;
    }
};

TEST(TexAnimation, EvaluationCases)
{
    struct Case {
        const char* what;
        std::array<float, 3> timer;
        std::array<float, 4> animation;
        std::array<float, 4> cell;
        int32_t slot;
        bool result;
        std::array<float, 4> expected;  // of the slot's constant, which starts at (9, 9, 9, 9)
    };
    const Case cases[] = {
        {"scroll a quarter per second", {3, 0, 3600}, {0.25f, 0, 0, 0}, {0, 0, 0, 0}, 0, true, {0.75f, 0, 9, 9}},
        {"offsets add", {3, 0, 3600}, {0.25f, 0.5f, 0.125f, 0.25f}, {0, 0, 0, 0}, 0, true, {0.875f, 0.75f, 9, 9}},
        {"cell 6 of a 4x2 grid", {3.2f, 0, 3600}, {0, 0, 0, 0}, {4, 2, 0.5f, 0}, 0, true, {0.5f, 0.5f, 9, 9}},
        {"an odd slot writes z and w", {3, 0, 3600}, {0.25f, 0, 0, 0}, {0, 0, 0, 0}, 3, true, {9, 9, 0.75f, 0}},
        {"a tiny column count turns the grid off", {3.2f, 0, 3600}, {0, 0, 0, 0}, {1.0e-5f, 2, 0.5f, 0}, 0, true,
         {0, 0, 9, 9}},
        {"a tiny cell time turns the grid off", {3.2f, 0, 3600}, {0, 0, 0, 0}, {4, 2, -1.0e-5f, 0}, 0, true,
         {0, 0, 9, 9}},
        {"less than one column: scroll only", {3.2f, 0, 3600}, {0.25f, 0, 0, 0}, {0.5f, 2, 0.5f, 0}, 0, true,
         {0.8f, 0, 9, 9}},
        {"less than one cell: scroll only", {3.2f, 0, 3600}, {0.25f, 0, 0, 0}, {2, 0.25f, 0.5f, 0}, 0, true,
         {0.8f, 0, 9, 9}},
        {"slot 8 is refused", {3, 0, 3600}, {0.25f, 0, 0, 0}, {0, 0, 0, 0}, 8, false, {}},
        {"slot -1 is refused", {3, 0, 3600}, {0.25f, 0, 0, 0}, {0, 0, 0, 0}, -1, false, {}},
        {"slot -2 is refused", {3, 0, 3600}, {0.25f, 0, 0, 0}, {0, 0, 0, 0}, -2, false, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TexAnimationAccessoriesAnimationRig r("TexAnimationColor0");
        ASSERT_NE(r.shader, nullptr);
        CShaderParameterSet* own = r.Own();
        const int32_t index = own->FindParameter("txC0");
        ASSERT_GE(index, 0);
        own->SetVector4(index, c.animation[0], c.animation[1], c.animation[2], c.animation[3]);
        own->SetVector4(index + 1, c.cell[0], c.cell[1], c.cell[2], c.cell[3]);
        r.Timer(c.timer[0], c.timer[1], c.timer[2]);
        for (int32_t j = kTexTransformFirst; j < kTexTransformFirst + 4; ++j)
            r.Selectable()->SetVector4(j, 9, 9, 9, 9);
        const auto before = r.Selectable()->m_dirtyMask;
        EXPECT_EQ(EvaluateTexAnimation(r.shader, index, c.slot), c.result);
        if (!c.result) {
            for (int32_t j = kTexTransformFirst; j < kTexTransformFirst + 4; ++j)
                EXPECT_EQ(r.Read(r.Selectable(), j), (std::array<float, 4>{9, 9, 9, 9})) << j;
            EXPECT_EQ(r.Selectable()->m_dirtyMask, before);
            continue;
        }
        const auto value = r.Read(r.Selectable(), kTexTransformFirst + c.slot / 2);
        for (int n = 0; n < 4; ++n)
            EXPECT_NEAR(value[n], c.expected[n], 1e-6f) << n;
    }
}

TEST(TexAnimation, LongRunsKeepTheFraction)
{
    TexAnimationAccessoriesAnimationRig r("TexAnimationColor1");
    ASSERT_NE(r.shader, nullptr);
    const int32_t index = r.Own()->FindParameter("txC1");
    r.Own()->SetVector4(index, 0.25f, 0.125f, 0, 0);
    // A million periods of an hour, plus 1234.5 s.
    r.Timer(1234.5f, 1.0e6f, 3600.0f);
    ASSERT_TRUE(EvaluateTexAnimation(r.shader, index, 1));
    const double elapsed = 1234.5 + 1.0e6 * 3600.0;
    const auto value = r.Read(r.Selectable(), kTexTransformFirst);
    const double u = 0.25 * elapsed - std::floor(0.25 * elapsed);
    const double v = 0.125 * elapsed - std::floor(0.125 * elapsed);
    EXPECT_NEAR(value[2], u, 1e-4);
    EXPECT_NEAR(value[3], v, 1e-4);
}

TEST(TexAnimation, AnUnusedConstantIsNotWritten)
{
    TexAnimationAccessoriesAnimationRig r("TexAnimationColor0");
    ASSERT_NE(r.shader, nullptr);
    r.Selectable()->m_useMask &= ~(1ull << kTexTransformFirst);
    const int32_t index = r.Own()->FindParameter("txC0");
    EXPECT_FALSE(EvaluateTexAnimation(r.shader, index, 0));
    EXPECT_TRUE(EvaluateTexAnimation(r.shader, index, 2));
}

TEST(TexAnimation, TargetsFromThePassBindingList)
{
    // Single channel: the first entry with the id as first or second binding wins.
    {
        TexAnimationAccessoriesAnimationRig r("TexAnimationEmissiveMap", {{5, -1, 1}, {-1, 7, 3}, {-1, 19, 4}, {19, -1, 6}});
        ASSERT_NE(r.shader, nullptr);
        auto* accessory = static_cast<CTexAnimationAccessory*>(r.shader->FindAccessory("TexAnimationEmissiveMap"));
        ASSERT_NE(accessory, nullptr);
        EXPECT_EQ(accessory->GetTarget(), 4);
    }
    {
        TexAnimationAccessoriesAnimationRig r("TexAnimationOcclusionMap", {{-1, 5, 2}, {11, -1, 3}});
        auto* accessory = static_cast<CTexAnimationAccessory*>(r.shader->FindAccessory("TexAnimationOcclusionMap"));
        ASSERT_NE(accessory, nullptr);
        EXPECT_EQ(accessory->GetTarget(), 3) << "occlusion goes by the first binding id only";
    }
    // All channels: later entries overwrite; glossiness goes by its second id.
    TexAnimationAccessoriesAnimationRig r("TexAnimationAll", {{3, -1, 5}, {19, -1, 2}, {3, -1, 2}, {-1, 25, 7}, {47, 25, 6}});
    ASSERT_NE(r.shader, nullptr);
    auto* all = static_cast<CTexAnimationAllAccessory*>(r.shader->FindAccessory("TexAnimationAll"));
    ASSERT_NE(all, nullptr);
    EXPECT_EQ(all->GetTarget(4), 2);
    EXPECT_EQ(all->GetTarget(9), 2);
    EXPECT_EQ(all->GetTarget(10), 7);
    EXPECT_EQ(all->GetTarget(12), 6);
    EXPECT_EQ(all->GetTarget(5), -1);

    // Channels 4 and 9 share slot 2: the lower channel's result stays.
    const int32_t first = r.Own()->FindParameter("txC0");
    r.Own()->SetVector4(first + 2 * 4, 0.25f, 0, 0, 0);
    r.Own()->SetVector4(first + 2 * 9, 0.5f, 0, 0, 0);
    r.Timer(1, 0, 3600);
    all->Apply(r.shader);
    EXPECT_FLOAT_EQ(r.Read(r.Selectable(), kTexTransformFirst + 1)[0], 0.25f);
}

TEST(TexAnimation, InitClearsTheInputs)
{
    TexAnimationAccessoriesAnimationRig r("TexAnimationNormalMap");
    ASSERT_NE(r.shader, nullptr);
    const int32_t index = r.Own()->FindParameter("txNm");
    ASSERT_GE(index, 0);
    EXPECT_EQ(r.Read(r.Own(), index), (std::array<float, 4>{0, 0, 0, 0}));
    EXPECT_EQ(r.Own()->FindParameter("txCrNm"), index + 1);
}

}  // namespace
