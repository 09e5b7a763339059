// The shadow parameter vector the light areas set on their mappers: the
// alpha threshold in the fourth component, the biases in the first two
// (negated for reversed depth), and the changed mark only on a difference.
#include <gtest/gtest.h>

#include <cstring>

#include "graphics/shadow/shadow_parameters.h"
#include "qmgl/shader/shader_collection.h"
#include "qmgl/shader/parameter/shader_parameter_set.h"
#include "qmgl/shader/shadow/shadow_mapper.h"
#include "support/recording_allocator.h"

namespace {

struct ShadowParametersShadowVector {
    float v[4];
    bool dirty;
};

ShadowParametersShadowVector Read(qmgl::CShadowMapper* mapper)
{
    qmgl::CShaderParameterSet* set = mapper->GetSettings();
    const int32_t row = set->FindParameter("sbias");
    ShadowParametersShadowVector out{};
    std::memcpy(out.v, qmgl::CShaderParameterSet::ValueData(set->Records()[row]), sizeof out.v);
    out.dirty = (set->m_dirtyMask & qmgl::CShaderParameterSet::DirtyBit(row)) != 0;
    return out;
}

TEST(ShadowParameters, ThresholdAndBiasesFillTheVectorAndMarkOnlyChanges)
{
    testsupport::RecordingAllocator allocator;
    qmgl::CShadowMapper* mapper = qmgl::CreateShadowMapper(0, &allocator);
    ASSERT_NE(mapper, nullptr);
    qmgl::CShaderParameterSet* set = mapper->GetSettings();
    ASSERT_NE(set, nullptr);
    ASSERT_GE(set->FindParameter("sbias"), 0);

    ASSERT_TRUE(Graphics::SetShadowAlphaThreshold(mapper, 0.25f));
    ShadowParametersShadowVector s = Read(mapper);
    EXPECT_EQ(s.v[3], 0.25f);
    EXPECT_EQ(s.v[2], 1.0f) << "the third component is kept";
    set->m_dirtyMask = 0;
    ASSERT_TRUE(Graphics::SetShadowAlphaThreshold(mapper, 0.25f));
    EXPECT_FALSE(Read(mapper).dirty) << "the same vector marks nothing";

    ASSERT_TRUE(Graphics::SetShadowDepthBias(mapper, 4.0f, 0.01f));
    s = Read(mapper);
    EXPECT_TRUE(s.dirty);
    EXPECT_EQ(s.v[0], 2.0f);
    EXPECT_EQ(s.v[1], 0.01f);
    EXPECT_EQ(s.v[3], 0.25f) << "the threshold stays";
    set->m_dirtyMask = 0;
    ASSERT_TRUE(Graphics::SetShadowDepthBias(mapper, 4.0f, 0.01f));
    EXPECT_FALSE(Read(mapper).dirty);
    ASSERT_TRUE(Graphics::SetShadowDepthBias(mapper, 4.0f, 0.01f, true));
    s = Read(mapper);
    EXPECT_EQ(s.v[0], -2.0f) << "reversed depth negates both";
    EXPECT_EQ(s.v[1], -0.01f);

    EXPECT_FALSE(Graphics::SetShadowAlphaThreshold(nullptr, 0.5f));
    EXPECT_FALSE(Graphics::SetShadowDepthBias(nullptr, 1.0f, 1.0f));
    mapper->ReleaseReference();
    EXPECT_EQ(allocator.LiveCount(), 0);
}

}  // namespace
