// The update objects as the manager drives them: requests by block, update
// steps of 1/60 s, and what each writes into the HDR object.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <initializer_list>
#include <vector>

#include "game/direction/photo_phase_manager.h"
#include "graphics/frame/render_frame.h"
#include "graphics/postfx/hdr_object.h"
#include "graphics/postfx/post_effect_builtin_objects.h"
#include "graphics/game_graphics_services.h"
#include "support/app/game_services_scope.h"
#include "support/arena_scope.h"
#include "graphics/postfx/post_effect_manager.h"
#include "qmx/math/random.h"
#include "support/postfx/post_effect_store.h"

namespace {

namespace PE = Graphics::PostEffect;

// A 144-byte block of words: floats, or int32 where written as such.
struct UpdateBlock {
    uint8_t bytes[PE::kParamBlockBytes] = {};
    UpdateBlock& F(uint32_t word, float value)
    {
        std::memcpy(bytes + 4 * word, &value, 4);
        return *this;
    }
    UpdateBlock& I(uint32_t word, int32_t value)
    {
        std::memcpy(bytes + 4 * word, &value, 4);
        return *this;
    }
    UpdateBlock& Floats(std::initializer_list<float> values, uint32_t first = 0)
    {
        for (const float v : values)
            F(first++, v);
        return *this;
    }
};

class UpdateObjectsTest : public ::testing::Test {
public:
    void SetUp() override { PE::ResetAll(); }
    void TearDown() override
    {
        Game::Direction::PhotoPhaseManager::GetInstance()->Clear();
        PE::ResetAll();
    }

    void Post(int32_t category, const UpdateBlock& block, float value = 0.0f)
    {
        PE::RequestParams(category, block.bytes, 5, value);
    }
    // One update step and the write.
    void Step()
    {
        PE::Update(1.0f / 60.0f);
        PE::WriteParameters(&frame, &hdr);
    }

    testsupport::ArenaScope m_arenas;
    testsupport::PostEffectScope m_manager;
    // The photo phase reaches the blurs through the game's services.
    testsupport::GameGraphicsServicesScope m_services;
    Graphics::RenderFrame frame;
    Graphics::HDRObject hdr{nullptr};
};

TEST_F(UpdateObjectsTest, EachObjectFollowsItsCourse)
{
    struct Case {
        const char* name;
        std::function<void(UpdateObjectsTest&)> run;
    };
    const Case cases[] = {
        {"noise: duration 0 switches in the first update",
         [](UpdateObjectsTest& t) {
             t.Post(PE::kCategoryNoise, UpdateBlock().Floats({0.1f, 0.2f, 0.3f, 4.0f, 0.5f, 0.9f}), 0.0f);
             t.Step();
             EXPECT_FLOAT_EQ(t.hdr.GetNoiseFilterParam0().z, 0.1f);
             EXPECT_FLOAT_EQ(t.hdr.GetNoiseFilterParam0().w, 0.2f);
             EXPECT_FLOAT_EQ(t.hdr.GetNoiseFilterParam1().z, 0.5f);
             EXPECT_FLOAT_EQ(t.hdr.GetNoiseFilterParam1().w, 0.9f - 0.5f);
         }},
        {"noise: a request during a blend starts from what is shown",
         [](UpdateObjectsTest& t) {
             t.Post(PE::kCategoryNoise, UpdateBlock().Floats({0.0f, 0.0f}), 0.0f);
             t.Step();
             t.Post(PE::kCategoryNoise, UpdateBlock().Floats({1.0f, 1.0f}), 120.0f);
             for (int i = 0; i < 30; ++i)
                 t.Step();
             const float shown = t.hdr.GetNoiseFilterParam0().z;
             EXPECT_GT(shown, 0.1f);
             EXPECT_LT(shown, 0.9f);
             t.Post(PE::kCategoryNoise, UpdateBlock().Floats({0.0f, 0.0f}), 120.0f);
             t.Step();
             EXPECT_FLOAT_EQ(t.hdr.GetNoiseFilterParam0().z, shown) << "no jump";
         }},
        {"radial blur: one key holds its value",
         [](UpdateObjectsTest& t) {
             t.Post(PE::kCategoryRadialBlur, UpdateBlock().Floats({0.7f, 0.0f}).I(16, 1).I(17, 1).F(19, 2.0f));
             for (int i = 0; i < 5; ++i)
                 t.Step();
             EXPECT_FLOAT_EQ(t.hdr.GetRadialBlurParam0().x, 0.7f);
             EXPECT_FLOAT_EQ(t.hdr.GetRadialBlurParam0().y, 0.7f * 1.7778f);
             EXPECT_FLOAT_EQ(t.hdr.GetRadialBlurParam0().w, 0.5f);
         }},
        {"radial blur: two keys ramp, then the track is idle",
         [](UpdateObjectsTest& t) {
             t.Post(PE::kCategoryRadialBlur, UpdateBlock().Floats({0.0f, 0.0f, 1.0f, 2.0f}).I(16, 2).I(17, 1).F(19, 1.0f));
             std::vector<float> strengths;
             for (int i = 0; i < 7; ++i) {
                 t.Step();
                 strengths.push_back(t.hdr.GetRadialBlurParam0().x);
             }
             const float expected[7] = {0.0f, 0.25f, 0.5f, 0.75f, 1.0f, 1.0f, 1.0f};
             for (int i = 0; i < 7; ++i)
                 EXPECT_NEAR(strengths[size_t(i)], expected[i], 1e-6f) << i;
         }},
        {"camera flash: targets 0 are done in two updates, others never",
         [](UpdateObjectsTest& t) {
             t.Post(PE::kCategoryCameraFlash, UpdateBlock().Floats({5.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 30.0f, 100.0f}));
             std::vector<float> keys;
             for (int i = 0; i < 3; ++i) {
                 t.Step();
                 keys.push_back(t.hdr.GetFlashOffsets()[0]);
             }
             EXPECT_EQ(keys, (std::vector<float>{5.0f, 5.0f, 0.0f}));
             t.Post(PE::kCategoryCameraFlash, UpdateBlock().Floats({5.0f, 0.0f, 0.0f, 0.0f, 0.0f, 1.0f, 0.0f, 30.0f, 100.0f}));
             for (int i = 0; i < 60; ++i)
                 t.Step();
             EXPECT_EQ(t.hdr.GetFlashOffsets()[0], 5.0f) << "a falling curve with a target never ends";
         }},
        {"damage: the hold lasts until Finish; Finish later changes nothing",
         [](UpdateObjectsTest& t) {
             t.Post(PE::kCategoryDamageEffect, UpdateBlock().Floats({0.5f, 0.5f, 0.5f, 0.5f, 1.0f, 1.0f, 1.0f}).I(7, 1));
             for (int i = 0; i < 40; ++i)
                 t.Step();
             EXPECT_EQ(PE::GetDamageEffectPhase(), 1);
             PE::CancelCategory(PE::kCategoryDamageEffect);
             EXPECT_EQ(PE::GetDamageEffectPhase(), 2);
             for (int i = 0; i < 40; ++i)
                 t.Step();
             EXPECT_EQ(PE::GetDamageEffectPhase(), 3);
             PE::CancelCategory(PE::kCategoryDamageEffect);
             EXPECT_EQ(PE::GetDamageEffectPhase(), 3);
         }},
        {"cross fade: preset 3, capture first, then enabled",
         [](UpdateObjectsTest& t) {
             t.Post(PE::kCategoryCrossFade, UpdateBlock().F(4, 4.0f).I(5, 3));
             t.frame.SetReady(true);
             t.Step();
             EXPECT_TRUE(t.hdr.IsCrossFadeCapture());
             EXPECT_FALSE(t.hdr.IsCrossFadeEnabled());
             EXPECT_FALSE(t.frame.IsReady()) << "the image is wanted";
             t.Step();
             EXPECT_FALSE(t.hdr.IsCrossFadeCapture());
             EXPECT_TRUE(t.hdr.IsCrossFadeEnabled());
             // After 2 updates p = 0.5/4... the curve at p: x, then y.
             const auto bezier = [](float p, float a, float b) {
                 const float q = 1.0f - p;
                 return 3 * q * q * p * a + 3 * q * p * p * b + p * p * p;
             };
             const float p = 0.5f / 4.0f;
             EXPECT_NEAR(t.hdr.GetCrossFadeAlpha(), bezier(bezier(p, 0.42f, 0.58f), 0.0f, 1.0f), 1e-6f);
             EXPECT_TRUE(PE::IsCrossFadeRunning());
         }},
        {"feedback blur: the first active frame captures with alpha 0",
         [](UpdateObjectsTest& t) {
             t.Post(PE::kCategoryFeedbackBlur, UpdateBlock().Floats({0.5f, 0.5f, 0.5f, 0.8f, 90.0f, 1.2f}).F(8, 0.0f).F(9, 5.0f));
             t.frame.SetReady(true);
             t.Step();
             EXPECT_TRUE(t.hdr.IsFeedbackActive());
             EXPECT_EQ(t.hdr.GetFeedbackColour().w, 0.0f);
             EXPECT_FALSE(t.frame.IsReady());
             t.frame.SetReady(true);
             t.Step();
             EXPECT_FLOAT_EQ(t.hdr.GetFeedbackColour().w, 0.8f);
             EXPECT_TRUE(t.frame.IsReady());
             EXPECT_FLOAT_EQ(t.hdr.GetFeedbackAngle(), 1.570797f);
             EXPECT_FLOAT_EQ(t.hdr.GetFeedbackScale(), 1.2f);
         }},
        {"cctv: at 60 updates a second the frame counter stays 0",
         [](UpdateObjectsTest& t) {
             t.Post(PE::kCategoryCctvNoise, UpdateBlock().F(0, 1.0f).I(15, 4), 0.0f);
             for (int i = 0; i < 10; ++i)
                 t.Step();
             EXPECT_EQ(t.hdr.GetFrameskip(), 0);
             EXPECT_TRUE(t.hdr.IsCCTVOn());
         }},
        {"vignetting 0.4",
         [](UpdateObjectsTest& t) {
             t.Post(PE::kCategoryVignetting, UpdateBlock().F(0, 0.4f));
             t.Step();
             const Math::Vector4 v = t.hdr.GetVignetting();
             EXPECT_FLOAT_EQ(v.x, 0.4f);
             EXPECT_NEAR(v.y, 2.5f, 1e-5f);
             EXPECT_NEAR(v.z, 2.5f, 1e-5f);
             EXPECT_NEAR(v.w, 3.5355f, 1e-4f);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PE::ResetAll();
        m_manager.Clear();
        c.run(*this);
    }
}

TEST_F(UpdateObjectsTest, CameraFlashResetHoldsItsRestingSet)
{
    PE::ResetAll();
    const float* set = PE::GetCameraFlashSet();
    const float expected[9] = {0, 0, 0, 1000, 0, 0, 0, 1, 15};
    for (int i = 0; i < 9; ++i)
        EXPECT_EQ(set[i], expected[i]) << i;
}

TEST_F(UpdateObjectsTest, BlursWriteNeutralValuesDuringAPhotoPhase)
{
    Post(PE::kCategoryRadialBlur, UpdateBlock().Floats({0.7f, 0.0f}).I(16, 1).I(17, 1).F(19, 2.0f).F(24, 3.0f));
    Post(PE::kCategoryFeedbackBlur, UpdateBlock().Floats({0.5f, 0.5f, 0.5f, 0.8f, 90.0f, 1.2f}).F(9, 5.0f));
    Game::Direction::PhotoPhaseManager* phases = Game::Direction::PhotoPhaseManager::GetInstance();
    phases->StartNormal(1, false);
    ASSERT_TRUE(phases->IsActive());
    Step();
    Step();
    EXPECT_EQ(hdr.GetRadialBlurParam0().x, 0.0f);
    EXPECT_EQ(hdr.GetRadialBlurParam1().w, 0.0f);
    EXPECT_EQ(hdr.GetRadialBlurCenter().w, 1.0f);
    EXPECT_FALSE(hdr.IsRadialBlurWorldCentre());
    EXPECT_EQ(hdr.GetFeedbackColour().x, 0.0f);
    EXPECT_EQ(hdr.GetFeedbackScale(), 0.0f);
    EXPECT_TRUE(hdr.IsFeedbackActive());
    phases->Clear();
    Step();
    EXPECT_FLOAT_EQ(hdr.GetRadialBlurParam0().x, 0.7f);
    EXPECT_FLOAT_EQ(hdr.GetFeedbackScale(), 1.2f);

    // Without the game's answer no photo phase runs as far as the blurs know.
    phases->StartNormal(1, false);
    Graphics::SetGameGraphicsServices(Graphics::GameGraphicsServices{});
    Step();
    EXPECT_FLOAT_EQ(hdr.GetRadialBlurParam0().x, 0.7f);
    EXPECT_FLOAT_EQ(hdr.GetFeedbackScale(), 1.2f);
}

TEST_F(UpdateObjectsTest, DamageFinishDuringFadeInOrHoldStartsTheFadeOut)
{
    for (const int32_t steps : {1, 12}) {
        SCOPED_TRACE(steps);
        PE::ResetAll();
        Post(PE::kCategoryDamageEffect, UpdateBlock().Floats({0.5f, 0.5f, 0.5f, 0.5f, 5.0f, 1.0f, 50.0f}).I(7, 1));
        for (int i = 0; i < steps; ++i)
            Step();
        EXPECT_EQ(PE::GetDamageEffectPhase(), steps == 1 ? 0 : 1);
        PE::Cancel(PE::kCategoryDamageEffect, 5);  // empties the category: Finish
        EXPECT_EQ(PE::GetDamageEffectPhase(), 2);
        EXPECT_FALSE(PE::GetDamageEffectHold());
    }
}

TEST_F(UpdateObjectsTest, CctvWritesItsVectorsFromTheSeededGenerator)
{
    qmx::math::SetRandomSeed(1234);
    PE::ResetAll();
    Post(PE::kCategoryCctvNoise, UpdateBlock().F(0, 0.3f).F(10, 1.0f).F(11, 2.0f).F(12, 3.0f).F(14, 0.5f).I(15, 0), 0.0f);
    PE::Update(2.0f);  // a step of 60: the counter moves
    PE::WriteParameters(&frame, &hdr);
    const Math::Vector4* v = hdr.GetCCTV();
    EXPECT_EQ(v[3].x, 1.0f);
    EXPECT_EQ(v[3].w, 0.2f);
    EXPECT_EQ(v[5].x, 0.75f);
    EXPECT_EQ(v[5].y, 2.0f);
    EXPECT_EQ(v[5].z, 7.0f);
    EXPECT_FLOAT_EQ(v[5].w, 0.0f) << "0.5 x 60 is whole";
    EXPECT_EQ(hdr.GetFrameskip(), 0) << "60 is above the period 0";
    // The same seed gives the same phases.
    const float phaseA = v[0].y;
    qmx::math::SetRandomSeed(1234);
    PE::ResetAll();
    Post(PE::kCategoryCctvNoise, UpdateBlock().F(0, 0.3f).F(10, 1.0f).F(11, 2.0f).F(12, 3.0f).F(14, 0.5f).I(15, 0), 0.0f);
    PE::Update(2.0f);
    PE::WriteParameters(&frame, &hdr);
    EXPECT_EQ(hdr.GetCCTV()[0].y, phaseA);
}

TEST_F(UpdateObjectsTest, CctvHandsItsFrameCounterToTheFrameskip)
{
    Post(PE::kCategoryCctvNoise, UpdateBlock().I(15, 100), 0.0f);
    PE::Update(0.1f);  // a step of 3
    PE::Update(0.1f);
    PE::WriteParameters(&frame, &hdr);
    EXPECT_EQ(hdr.GetFrameskip(), 6);
}

// Key counts come from the file: one above four used to read past the
// strength keys; counts clamp to four.
TEST_F(UpdateObjectsTest, RadialBlurKeyCountsClampToFour)
{
    Post(PE::kCategoryRadialBlur,
         UpdateBlock().Floats({0.0f, 0.0f, 0.2f, 1.0f, 0.4f, 2.0f, 0.6f, 3.0f, 9.0f, 3.5f}).I(16, 40).I(17, 1).F(19, 1.0f));
    std::vector<float> strengths;
    for (int i = 0; i < 10; ++i) {
        Step();
        strengths.push_back(hdr.GetRadialBlurParam0().x);
    }
    for (const float s : strengths)
        EXPECT_LE(s, 0.6f + 1e-6f) << "the alpha keys are not strength keys";
    EXPECT_FLOAT_EQ(strengths.back(), 0.6f);
}

// Two keys at one time used to divide by zero: the later key's value shows.
TEST_F(UpdateObjectsTest, ARadialBlurSegmentOfNoLengthShowsItsLaterKey)
{
    Post(PE::kCategoryRadialBlur, UpdateBlock().Floats({0.1f, 0.0f, 0.8f, 0.0f}).I(16, 2).I(17, 1).F(19, 1.0f));
    Step();
    EXPECT_FLOAT_EQ(hdr.GetRadialBlurParam0().x, 0.8f);
}

// A cross fade of no length used to compute 0 / 0 and draw NaN for a frame.
TEST_F(UpdateObjectsTest, ACrossFadeOfNoLengthEndsAtOnce)
{
    Post(PE::kCategoryCrossFade, UpdateBlock().F(4, 0.0f).I(5, 0));
    Step();
    Step();
    EXPECT_FALSE(std::isnan(hdr.GetCrossFadeAlpha()));
    EXPECT_EQ(hdr.GetCrossFadeAlpha(), 1.0f);
    EXPECT_FALSE(PE::IsCrossFadeRunning());
}

}  // namespace
