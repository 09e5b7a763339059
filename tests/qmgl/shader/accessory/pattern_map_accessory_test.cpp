// The pattern map: its required attribute, the texture and owner handed
// over by the user object, the pattern plane's copy into "fPtn1", the
// pattern sampler, and both projection builders against a double-precision
// evaluation of their formulas.
#include "qmgl/shader/accessory/pattern_map_accessory.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstring>

#include "accessory_test_rig.h"
#include "qmgl/core/resource.h"

namespace {

using namespace qmgl;
using accessorytest::Entry;
using accessorytest::Log;

using PatternShader = CShaderDecorator<shadertest::TestShader>;

class PatternMapAccessoryCountedOwner final : public CResource {
public:
    void Destroy() override { ++destroyed; }
    int destroyed = 0;
};

struct PatternRig {
    CShaderAccessoryRegistryScope creators;
    shadertest::ShaderRig rig;
    Log log;
    PatternShader* shader = nullptr;
    CPatternMapAccessory* accessory = nullptr;

    explicit PatternRig(bool withMapType = true)
    {
        GetPatternMapCreator();
        testsupport::ShaderFileSpec spec = accessorytest::MinimalSpec(
            {withMapType ? Entry("PatternMap", 0, {{"MapType", 2}}) : Entry("PatternMap", 0, {{"Map", 2}})});
        testsupport::ShaderFileBindingList list;
        list.entries.push_back({5, -1, 3, -1, "sOther"});
        list.entries.push_back({7, -1, 6, -1, "sPattern"});
        spec.bindingLists = {list};
        spec.passes[0].bindingList = 0;
        rig.Load(spec);
        shader = accessorytest::MakeDecorated<PatternShader>(rig, &log);
        if (shader != nullptr)
            accessory = static_cast<CPatternMapAccessory*>(shader->FindAccessory("PatternMap"));
    }
    ~PatternRig()
    {
        if (shader != nullptr)
            shader->ReleaseReference();
    }
};

TEST(PatternMapAccessory, CreationNeedsMapTypeAndInitialisesThePattern)
{
    EXPECT_EQ(PatternRig(false).shader, nullptr);
    PatternRig p;
    ASSERT_NE(p.accessory, nullptr);
    EXPECT_EQ(p.accessory->GetPatternSampler(), 6);
    CShaderParameterSet* set = p.shader->GetOwnSet();
    const S_SHADER_PARAMETER& matrix = set->Records()[set->FindParameter("mW2Pt")];
    EXPECT_EQ(CShaderParameterSet::ValueData(matrix), reinterpret_cast<const uint8_t*>(&p.accessory->Matrix()));
    EXPECT_EQ(p.accessory->Matrix().r[3].w, 1.0f);
    float ptn = 0;
    std::memcpy(&ptn, CShaderParameterSet::ValueData(set->Records()[set->FindParameter("fPtn")]), 4);
    EXPECT_EQ(ptn, 1.0f);
}

TEST(PatternMapAccessory, TheOwnerIsCountedAndReleased)
{
    PatternMapAccessoryCountedOwner first, second;
    // The caller's own reference.
    first.SetReferenceCount(1);
    second.SetReferenceCount(1);
    {
        PatternRig p;
        ASSERT_NE(p.accessory, nullptr);
        int texture = 0;
        p.shader->SetUserObject(kPatternTextureNotify, &texture, &first);
        EXPECT_EQ(first.GetReferenceCount(), 2);
        EXPECT_EQ(p.accessory->GetTexture(), reinterpret_cast<const S_TEXTURE*>(&texture));
        p.shader->SetUserObject(3, nullptr, &second);  // another kind: ignored
        EXPECT_EQ(second.GetReferenceCount(), 1);
        p.shader->SetUserObject(kPatternTextureNotify, &texture, &second);
        EXPECT_EQ(first.GetReferenceCount(), 1);
        // A null object releases the old owner.
        p.shader->SetUserObject(kPatternTextureNotify, nullptr, nullptr);
        EXPECT_EQ(second.GetReferenceCount(), 1);
        EXPECT_EQ(p.accessory->GetOwner(), nullptr);
        p.shader->SetUserObject(kPatternTextureNotify, &texture, &first);
    }
    EXPECT_EQ(first.GetReferenceCount(), 1) << "released with the shader";
    EXPECT_EQ(first.destroyed, 0);
}

TEST(PatternMapAccessory, Ptn1FollowsThePlaneOnlyWhenThePlanesChanged)
{
    PatternRig p;
    ASSERT_NE(p.accessory, nullptr);
    CShaderParameterSet* set = p.shader->GetOwnSet();
    const int32_t planes = set->FindParameter("fPtnPlSub");
    const int32_t ptn1 = set->FindParameter("fPtn1");
    set->m_useMask |= CShaderParameterSet::DirtyBit(ptn1);
    auto read = [&] {
        std::array<float, 2> v;
        std::memcpy(v.data(), CShaderParameterSet::ValueData(set->Records()[ptn1]), 8);
        return v;
    };
    set->m_dirtyMask = 0;
    p.accessory->Planes()[0] = {2, 3, 4, 5};
    p.accessory->Apply(p.shader);
    EXPECT_EQ(read(), (std::array<float, 2>{0, 0})) << "planes not marked";
    set->MarkDirtyRange(planes, 0, 2);
    p.accessory->Apply(p.shader);
    EXPECT_EQ(read(), (std::array<float, 2>{2, 3}));
    // The texture goes to binding id 7's sampler on every draw.
    int texture = 0;
    p.shader->SetUserObject(kPatternTextureNotify, &texture, nullptr);
    p.accessory->Apply(p.shader);
    EXPECT_EQ(p.shader->GetResourceSlot(6), reinterpret_cast<const S_TEXTURE*>(&texture));
}

using M = std::array<std::array<double, 4>, 4>;
M PatternMapAccessoryMul(const M& a, const M& b)
{
    M out{};
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j)
            for (int k = 0; k < 4; ++k)
                out[i][j] += a[i][k] * b[k][j];
    return out;
}
M FromMatrix(const Math::Matrix44& m)
{
    M out;
    for (int i = 0; i < 4; ++i)
        out[i] = {m.r[i].x, m.r[i].y, m.r[i].z, m.r[i].w};
    return out;
}
void PatternMapAccessoryExpectNear(const Math::Matrix44& actual, const M& expected)
{
    const M a = FromMatrix(actual);
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j)
            EXPECT_NEAR(a[i][j], expected[i][j], 1e-4 * (1 + std::fabs(expected[i][j]))) << i << "," << j;
}

TEST(PatternMapAccessory, ProjectionBuildersMatchTheirFormulas)
{
    const Math::Matrix44 m = {{{0.8f, 0.1f, -0.2f, 0}, {-0.1f, 0.9f, 0.3f, 0}, {0.2f, -0.3f, 0.7f, 0}, {1.5f, -2, 3, 1}}};
    const double w = 4, h = 2.5, u = 0.25, v = -0.5;
    const M dm = FromMatrix(m);
    for (float pz : {5.0f, -5.0f}) {
        SCOPED_TRACE(pz);
        const float record[16] = {0.5f, -1.0f, pz, 1.0f, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 49.0f};
        double p[4] = {};
        for (int j = 0; j < 4; ++j)
            for (int k = 0; k < 4; ++k)
                p[j] += record[k] * dm[k][j];
        const double sign = p[2] < 0 ? -1 : 1;
        const M p1 = {{{-1, 0, 0, 0}, {0, -1, 0, 0}, {p[0] / p[2], p[1] / p[2], sign, 0}, {0, 0, 0, 1}}};
        const M t = {{{1 / w, 0, 0, 0}, {0, 1 / h, 0, 0}, {0, 0, 1, 0}, {u + 0.5, v + 0.5, 0, 1}}};
        Math::Matrix44 out;
        BuildPatternProjection(&out, {record[0], record[1], record[2], record[3]}, m, static_cast<float>(w),
                               static_cast<float>(h), static_cast<float>(u), static_cast<float>(v));
        PatternMapAccessoryExpectNear(out, PatternMapAccessoryMul(PatternMapAccessoryMul(dm, p1), t));

        const double r = p[2] < 0 ? -7.0 : 7.0;
        const M pp = {{{-1, 0, 0, 0}, {0, -1, 0, 0}, {p[0] / p[2], p[1] / p[2], -1, 0}, {0, 0, p[2], 1}}};
        const M tp = {{{2 * p[2] / w, 0, 0, 0}, {0, 2 * p[2] / h, 0, 0}, {0, 0, r / (r - p[2]), 1},
                       {0, 0, r * p[2] / (p[2] - r), 0}}};
        const M s = {{{0.5, 0, 0, 0}, {0, 0.5, 0, 0}, {0, 0, 1, 0}, {u + 0.5, v + 0.5, 0, 1}}};
        BuildPatternPerspective(&out, record, m, static_cast<float>(w), static_cast<float>(h), static_cast<float>(u),
                                static_cast<float>(v));
        PatternMapAccessoryExpectNear(out, PatternMapAccessoryMul(PatternMapAccessoryMul(PatternMapAccessoryMul(dm, pp), tp), s));
    }
}

}  // namespace
