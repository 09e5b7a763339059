// The post-effect request log: vector requests and the depth of field.
#include <gtest/gtest.h>

#include "graphics/postfx/post_effect_requests.h"

namespace {

using namespace Graphics::PostEffect;

TEST(PostEffectRequestLog, VectorRequestsKeepTheirVector)
{
    TakeVectorRequestLog();
    const float centre[4] = {0.5f, 0.5f, 0.0f, 0.0f};
    EXPECT_TRUE(RequestWithVector(4, 2, centre, 5, 0.0f));
    const std::vector<VectorRequest> log = TakeVectorRequestLog();
    ASSERT_EQ(log.size(), 1u);
    EXPECT_EQ(log[0].category, 4);
    EXPECT_EQ(log[0].id, 2);
    EXPECT_FLOAT_EQ(log[0].vector[1], 0.5f);
    EXPECT_EQ(log[0].priority, 5);
    EXPECT_TRUE(TakeVectorRequestLog().empty());
}

TEST(PostEffectRequestLog, DepthOfFieldSetsThreeValuesAndClearsTheFourth)
{
    SetDepthOfField(1200.0f);
    const DepthOfField values = GetDepthOfField();
    EXPECT_FLOAT_EQ(values.values[0], 1200.0f);
    EXPECT_FLOAT_EQ(values.values[1], 1230.0f);
    EXPECT_FLOAT_EQ(values.values[2], 50.0f);
    EXPECT_FLOAT_EQ(values.values[3], 0.0f);
}

}  // namespace
