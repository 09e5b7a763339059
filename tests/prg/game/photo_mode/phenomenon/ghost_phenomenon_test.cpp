// The ghost phenomenon over the loaded phenomenon layouts, a settable
// local clock, the map cursor's room, a placed player and a recording
// post-effect manager: what it chooses at which time and place, how a
// picture waits for its list and the fade, each style's requests on start,
// every frame and at the end, a new draw at every switch-on with the style
// kept, and what Stop hands back.
#include "game/photo_mode/phenomenon/ghost_phenomenon.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "game/photo_mode/phenomenon/ghost_phenomenon_rows.h"
#include "graphics/postfx/post_effect_param_sets.h"
#include "layout/photo/photo_mode_random.h"
#include "layout/map/sub_screen_map_manager.h"
#include "prg/game/photo_mode/ghost_phenomenon_rig.h"
#include "qmx/math/random.h"
#include "sound/bgm/bgm_control.h"
#include "sound/game_sound_manager.h"
#include "support/layout/common_fade_scope.h"

namespace {

using Game::PhotoMode::GhostPhenomenon;
using Layout::PhotoModeGhostPhenomenonHandLayout;
using Layout::PhotoModeGhostPhenomenonLayout;
using testsupport::StoredPostEffect;
namespace Fx = Graphics::PostEffect;
namespace PM = Game::PhotoMode;

constexpr int32_t kPhenomenonPhotoPriority = 2;
constexpr int32_t kPhenomenonModePriority = 8;
// A point inside the "S6" box of room 8, and one beside it.
constexpr float kInsideS6[3] = {5000.0f, 700.0f, 4000.0f};
constexpr float kBesideS6[3] = {3000.0f, 700.0f, 4000.0f};
constexpr int32_t kS6Room = 8;

class GhostPhenomenonTest : public phototest::GhostPhenomenonRig {
protected:
    void SetUp() override
    {
        GhostPhenomenonRig::SetUp();
        phenomenon.SetClock(phototest::PhenomenonTestClock);
        SetRoom(0);
    }
    void TearDown() override
    {
        phenomenon.Stop();
        phenomenon.Destroy();
        SetRoom(0);
        GhostPhenomenonRig::TearDown();
    }
    static void SetRoom(int32_t room) { Map::SubScreenMapManager::GetInstance().SetPosition(Map::MakePosition(1, 0, room)); }
    // A seed whose draws satisfy the test: the first the style, the
    // second the pick.
    static uint32_t FindSeed(const std::function<bool()>& draws)
    {
        for (int32_t seed = 1; seed < 100000; ++seed) {
            qmx::math::SetRandomSeed(seed);
            if (draws()) {
                qmx::math::SetRandomSeed(seed);
                return static_cast<uint32_t>(seed);
            }
        }
        ADD_FAILURE() << "no seed";
        return 0;
    }
    // Prepares with the generator seeded for this style.
    void PrepareWithStyle(int32_t style)
    {
        FindSeed([style] { return GhostPhenomenon::ChooseStyle(qmx::math::RandomFloat()) == style; });
        phenomenon.Prepare();
        ASSERT_EQ(phenomenon.GetStyle(), style);
    }
    void Frame(bool active)
    {
        phenomenon.SetActive(active);
        phenomenon.Update();
    }
    // 02:00: "S31" is chosen, its list loads and it shows.
    void ShowS31(int32_t style)
    {
        PrepareWithStyle(style);
        SetTime(2, 0);
        WriteList("S31");
        Frame(true);
        ASSERT_EQ(phenomenon.GetState(), GhostPhenomenon::kWaiting);
        LoadAndSetUp();
        Picture()->Update();
        ASSERT_TRUE(Picture()->IsReady());
        Frame(true);
        ASSERT_EQ(phenomenon.GetState(), GhostPhenomenon::kShowing);
    }
    // The picture names (the hand print as "hand") of the candidates.
    std::vector<std::string> CandidateNames() const
    {
        std::vector<std::string> names;
        for (const PM::PhenomenonRow& row : phenomenon.GetCandidates())
            names.push_back(row.pictureName != nullptr ? row.pictureName : "hand");
        return names;
    }
    std::vector<std::string> SpecialNames() const
    {
        std::vector<std::string> names;
        for (const PM::SpecialPhenomenonRow& row : phenomenon.GetSpecials())
            names.push_back(row.pictureName);
        return names;
    }
    static std::vector<int32_t> PhotoCategories()
    {
        std::vector<int32_t> categories;
        for (int32_t c = 0; c < Fx::kCategoryCount; ++c)
            if (StoredPostEffect(c, kPhenomenonPhotoPriority))
                categories.push_back(c);
        return categories;
    }

    GhostPhenomenon phenomenon;
};

TEST_F(GhostPhenomenonTest, ConstructedItIsIdleWithoutAStyleAndPrepareTakesBothLayouts)
{
    GhostPhenomenon fresh;
    EXPECT_EQ(fresh.GetState(), GhostPhenomenon::kIdle);
    EXPECT_EQ(fresh.GetStyle(), -1);
    EXPECT_EQ(fresh.GetPictureName(), nullptr);
    EXPECT_FALSE(fresh.IsActive());

    fresh.SetActive(true);
    fresh.Prepare();
    EXPECT_FALSE(fresh.IsActive()) << "Prepare clears the switch";
    EXPECT_EQ(fresh.GetPictureLayout(), Picture());
    EXPECT_EQ(fresh.GetHandLayout(), Hands());
    EXPECT_GE(fresh.GetStyle(), 0);
    EXPECT_LE(fresh.GetStyle(), 3);
}

TEST_F(GhostPhenomenonTest, TheStyleFollowsTheThresholdsSummedInFloat)
{
    struct Case {
        float r;
        int32_t style;
    };
    for (const Case& c : {Case{0.0f, 0}, Case{0.85f, 0}, Case{0.9f, 1}, Case{0.95f, 2}, Case{0.9500001f, 3},
                          Case{1.0f, 3}})
        EXPECT_EQ(GhostPhenomenon::ChooseStyle(c.r), c.style) << c.r;
}

TEST_F(GhostPhenomenonTest, PrepareDrawsTheStyleFromTheSharedGenerator)
{
    constexpr int32_t kSeed = 777;
    qmx::math::SetRandomSeed(kSeed);
    const int32_t expected = GhostPhenomenon::ChooseStyle(qmx::math::RandomFloat());
    qmx::math::SetRandomSeed(kSeed);
    phenomenon.Prepare();
    EXPECT_EQ(phenomenon.GetStyle(), expected);
}

TEST_F(GhostPhenomenonTest, At0200TheTimePictureWinsWhereverThePlayerStands)
{
    struct Case {
        const char* name;
        bool placed;
    };
    for (const Case& c : {Case{"no player", false}, Case{"inside the S6 box of its room", true}}) {
        phenomenon.Prepare();
        if (c.placed) {
            PlacePlayer(kInsideS6[0], kInsideS6[1], kInsideS6[2]);
            SetRoom(kS6Room);
        }
        SetTime(2, 0);
        Frame(true);
        EXPECT_EQ(phenomenon.GetState(), GhostPhenomenon::kWaiting) << c.name;
        EXPECT_EQ(phenomenon.GetEntryKind(), PM::kPhenomenonPicture) << c.name;
        EXPECT_STREQ(phenomenon.GetPictureName(), "S31") << c.name;
        ASSERT_FALSE(SpecialNames().empty()) << c.name;
        EXPECT_EQ(SpecialNames().front(), "S31") << c.name;
        EXPECT_TRUE(phenomenon.GetCandidates().empty()) << c.name << ": no normal phenomenon is looked for";
        EXPECT_EQ(Picture()->GetImageName(), "S31") << c.name << ": the picture is asked for";
        Frame(false);
    }
}

TEST_F(GhostPhenomenonTest, At0206TheCandidatesAreTheAnyTimeOnesAndTheSmallHoursPictures)
{
    SetTime(2, 6);
    phenomenon.Prepare();
    Frame(true);
    EXPECT_TRUE(phenomenon.GetSpecials().empty());
    const std::vector<std::string> expected = {"hand", "S0",  "S1",  "S4",  "S9",  "S10", "S12", "S18", "S19",
                                               "S20",  "S22", "S27", "S28", "S29", "S2",  "S23", "S24"};
    EXPECT_EQ(CandidateNames(), expected);
    EXPECT_EQ(phenomenon.GetCandidates().size(), 17u);
}

TEST_F(GhostPhenomenonTest, TheWindowsAroundSixAndTheDayClass)
{
    struct Case {
        int32_t hour;
        int32_t minute;
        const char* special;  // null: none
        std::vector<std::string> timed;  // the candidates past the any-time ones
    };
    const Case cases[] = {
        {5, 55, "S30", {}},
        {6, 5, "S30", {}},
        {6, 6, nullptr, {"S3", "S11", "S21"}},
        {17, 55, "S31", {}},
        {18, 6, nullptr, {"S5", "S13", "S14"}},
        {1, 54, nullptr, {"S5", "S13", "S14"}},
    };
    for (const Case& c : cases) {
        const std::string at = std::to_string(c.hour) + ":" + std::to_string(c.minute);
        SetTime(c.hour, c.minute);
        Frame(true);
        if (c.special != nullptr) {
            EXPECT_EQ(SpecialNames(), std::vector<std::string>{c.special}) << at;
            EXPECT_STREQ(phenomenon.GetPictureName(), c.special) << at;
        } else {
            EXPECT_TRUE(phenomenon.GetSpecials().empty()) << at;
            const std::vector<std::string> names = CandidateNames();
            ASSERT_EQ(names.size(), 14u + c.timed.size()) << at;
            EXPECT_EQ(std::vector<std::string>(names.begin() + 14, names.end()), c.timed) << at;
        }
        Frame(false);
    }
}

TEST_F(GhostPhenomenonTest, ThePlaceRowMatchesInItsRoomAndBoxOnly)
{
    struct Case {
        const char* name;
        int32_t room;
        const float* at;
        bool special;
    };
    const Case cases[] = {
        {"inside the box, room 8", kS6Room, kInsideS6, true},
        {"beside the box", kS6Room, kBesideS6, false},
        {"inside the box, another room", kS6Room - 1, kInsideS6, false},
    };
    for (const Case& c : cases) {
        SetTime(12, 0);
        SetRoom(c.room);
        PlacePlayer(c.at[0], c.at[1], c.at[2]);
        Frame(true);
        if (c.special) {
            EXPECT_EQ(SpecialNames(), std::vector<std::string>{"S6"}) << c.name;
            EXPECT_STREQ(phenomenon.GetPictureName(), "S6") << c.name;
        } else {
            EXPECT_TRUE(phenomenon.GetSpecials().empty()) << c.name;
            EXPECT_EQ(phenomenon.GetCandidates().size(), 17u) << c.name;
            EXPECT_EQ(phenomenon.GetState(), GhostPhenomenon::kWaiting) << c.name << ": a normal one is picked";
        }
        Frame(false);
    }
}

TEST_F(GhostPhenomenonTest, APictureWaitsForItsListAndTheFadeThenShowsAndStartsItsStyle)
{
    PrepareWithStyle(0);
    SetTime(2, 0);
    WriteList("S31");
    Frame(true);
    EXPECT_EQ(Picture()->GetState(), PhotoModeGhostPhenomenonLayout::kImageRequested);
    Frame(true);
    EXPECT_EQ(phenomenon.GetState(), GhostPhenomenon::kWaiting) << "the list has not loaded";
    EXPECT_TRUE(PhotoCategories().empty());

    LoadAndSetUp();
    Picture()->Update();
    ASSERT_TRUE(Picture()->IsReady());
    testsupport::CommonFadeScope fade(&heap);
    fade.Fade().StartFadeIn(10, 0);
    ASSERT_TRUE(fade.Fade().IsFading());
    Frame(true);
    EXPECT_EQ(phenomenon.GetState(), GhostPhenomenon::kWaiting) << "the fade holds it back";
    EXPECT_FALSE(Picture()->IsShown());

    fade.Fade().Reset();
    Frame(true);
    EXPECT_EQ(phenomenon.GetState(), GhostPhenomenon::kShowing);
    EXPECT_TRUE(Picture()->IsShown());
    EXPECT_EQ(PhotoCategories(), (std::vector<int32_t>{Fx::kCategoryColorCorrection, Fx::kCategoryNoise}));
}

TEST_F(GhostPhenomenonTest, APictureThatNeverLoadsKeepsWaitingAndPostsNothing)
{
    phenomenon.Prepare();
    SetTime(2, 0);  // no list is written for "S31"
    Frame(true);
    LoadAndSetUp();
    Picture()->Update();
    for (int i = 0; i < 3; ++i)
        Frame(true);
    EXPECT_EQ(phenomenon.GetState(), GhostPhenomenon::kWaiting);
    EXPECT_FALSE(Picture()->IsShown());
    EXPECT_TRUE(PhotoCategories().empty());
}

TEST_F(GhostPhenomenonTest, ASwitchOnThatFindsNothingAfterAShownOneRenewsNoDistortion)
{
    ShowS31(0);
    Frame(false);
    // A clock the host cannot turn into a local time: nothing can match.
    phenomenon.SetClock([] { return std::numeric_limits<int64_t>::max(); });
    postEffects.Clear();
    Frame(true);
    EXPECT_EQ(phenomenon.GetState(), GhostPhenomenon::kIdle) << "the old phenomenon is not taken up again";
    EXPECT_TRUE(PhotoCategories().empty()) << "no colour renewed for a phenomenon not shown";
    EXPECT_FALSE(Picture()->IsShown());
}

TEST_F(GhostPhenomenonTest, TheHandPrintStartsAtOnce)
{
    SetTime(2, 6);
    // The style's draw, then the pick of row 0 of the 17 candidates.
    FindSeed([] {
        qmx::math::RandomFloat();
        return Layout::PhotoModeRandomIndex(17) == 0;
    });
    phenomenon.Prepare();
    Frame(true);
    EXPECT_EQ(phenomenon.GetEntryKind(), PM::kPhenomenonHandPrint);
    EXPECT_EQ(phenomenon.GetState(), GhostPhenomenon::kShowing);
    EXPECT_EQ(Hands()->GetState(), PhotoModeGhostPhenomenonHandLayout::kShown);
    EXPECT_EQ(Picture()->GetState(), PhotoModeGhostPhenomenonLayout::kReset) << "no picture is asked for";

    Frame(false);
    EXPECT_EQ(Hands()->GetState(), PhotoModeGhostPhenomenonHandLayout::kHidden);
    EXPECT_EQ(phenomenon.GetState(), GhostPhenomenon::kShowing) << "the state stays";
}

TEST_F(GhostPhenomenonTest, StyleZeroPostsNoiseOnStartColourEveryFrameAndHandsNoiseBackAtTheEnd)
{
    ShowS31(0);
    const auto noise = StoredPostEffect(Fx::kCategoryNoise, kPhenomenonPhotoPriority);
    ASSERT_TRUE(noise);
    float noiseWords[6];
    testsupport::BlockFloats(*noise, noiseWords);
    const float expectedNoise[6] = {0.08f, 0.05f, 0.7f, 2.0f, 0.0f, 0.0f};
    for (int i = 0; i < 6; ++i)
        EXPECT_FLOAT_EQ(noiseWords[i], expectedNoise[i]) << i;

    postEffects.Clear();
    Frame(true);
    EXPECT_EQ(PhotoCategories(), std::vector<int32_t>{Fx::kCategoryColorCorrection}) << "renewed every frame";
    const auto colour = StoredPostEffect(Fx::kCategoryColorCorrection, kPhenomenonPhotoPriority);
    ASSERT_TRUE(colour);
    Graphics::ColorCorrectParams set;
    std::memcpy(&set, colour->params, sizeof set);
    const float expectedColour[8] = {0.15f, 1.5f, 2.5f, 0.1f, 0.5f, 0.5f, 0.5f, 1.0f};
    const float got[8] = {set.saturation,     set.brightness,     set.contrast,       set.contrastMedian,
                          set.blendColour[0], set.blendColour[1], set.blendColour[2], set.blendColour[3]};
    for (int i = 0; i < 8; ++i)
        EXPECT_FLOAT_EQ(got[i], expectedColour[i]) << i;
    EXPECT_EQ(set.blendType, 0);

    ShowS31(0);
    recorders.reset();
    recorders = std::make_unique<testsupport::RecordingUpdateObjects>();
    Frame(false);
    EXPECT_EQ(recorders->log, (std::vector<std::string>{"3F", "1F"})) << "noise, then colour";
    EXPECT_TRUE(PhotoCategories().empty());
    const auto mode = StoredPostEffect(Fx::kCategoryNoise, kPhenomenonModePriority);
    ASSERT_TRUE(mode);
    EXPECT_FLOAT_EQ(mode->value, 0.0f) << "the ghost-vision mode's noise at once";
    EXPECT_EQ(Picture()->GetState(), PhotoModeGhostPhenomenonLayout::kHidden);
}

TEST_F(GhostPhenomenonTest, EachStyleStartsRenewsAndCancelsItsCategories)
{
    struct Case {
        int32_t style;
        std::vector<int32_t> started;
        std::vector<int32_t> renewed;
    };
    const Case cases[] = {
        {0, {Fx::kCategoryColorCorrection, Fx::kCategoryNoise}, {Fx::kCategoryColorCorrection}},
        {1, {Fx::kCategoryColorCorrection, Fx::kCategoryNoise, Fx::kCategoryCctvNoise}, {Fx::kCategoryColorCorrection}},
        {2, {Fx::kCategoryDamageEffect}, {}},
        {3, {Fx::kCategoryNoise, Fx::kCategoryFeedbackBlur}, {}},
    };
    for (const Case& c : cases) {
        postEffects.Clear();
        ShowS31(c.style);
        EXPECT_EQ(PhotoCategories(), c.started) << "style " << c.style;
        postEffects.Clear();
        Frame(true);
        EXPECT_EQ(PhotoCategories(), c.renewed) << "style " << c.style;
        ShowS31(c.style);
        Frame(false);
        EXPECT_TRUE(PhotoCategories().empty()) << "style " << c.style;
    }
}

TEST_F(GhostPhenomenonTest, EverySwitchOnDrawsAgainWithTheStyleKept)
{
    SetTime(2, 6);
    qmx::math::SetRandomSeed(4242);
    phenomenon.Prepare();
    const int32_t style = phenomenon.GetStyle();
    uint32_t lastState = 0;
    for (int round = 0; round < 3; ++round) {
        const uint32_t before = qmx::math::GetRandomSeed();
        EXPECT_NE(before, lastState) << round << ": the generator moved on";
        Frame(true);
        const uint32_t after = qmx::math::GetRandomSeed();
        qmx::math::SetRandomSeed(before);
        const int32_t pick = Layout::PhotoModeRandomIndex(17);
        qmx::math::SetRandomSeed(after);
        const PM::PhenomenonRow& row = Game::PhotoMode::GetPhenomenonRows()[pick];
        EXPECT_EQ(phenomenon.GetEntryKind(), row.entryKind) << round;
        if (row.pictureName != nullptr) {
            EXPECT_STREQ(phenomenon.GetPictureName(), row.pictureName) << round;
        }
        EXPECT_EQ(phenomenon.GetStyle(), style) << round;
        EXPECT_TRUE(Sound::GameSoundManager::GetBgmControl().IsPhotoMusic()) << round;
        Frame(false);
        EXPECT_FALSE(Sound::GameSoundManager::GetBgmControl().IsPhotoMusic()) << round;
        lastState = before;
    }
}

TEST_F(GhostPhenomenonTest, StopCancelsTheStyleResetsBothLayoutsAndClearsTheMusicFlag)
{
    ShowS31(1);
    EXPECT_TRUE(Sound::GameSoundManager::GetBgmControl().IsPhotoMusic());
    phenomenon.Stop();
    EXPECT_TRUE(PhotoCategories().empty());
    EXPECT_EQ(phenomenon.GetStyle(), -1);
    EXPECT_TRUE(phenomenon.GetSpecials().empty());
    EXPECT_TRUE(phenomenon.GetCandidates().empty());
    EXPECT_EQ(Picture()->GetState(), PhotoModeGhostPhenomenonLayout::kReset);
    EXPECT_EQ(Hands()->GetState(), PhotoModeGhostPhenomenonHandLayout::kReset);
    EXPECT_FALSE(Sound::GameSoundManager::GetBgmControl().IsPhotoMusic());
}

TEST_F(GhostPhenomenonTest, StopRightAfterTheSwitchOffStillCancelsWhatWasShown)
{
    ShowS31(1);
    ASSERT_FALSE(PhotoCategories().empty());
    // The filter moves off kind 1 and photo mode is left before the next
    // update could take the switch-off.
    phenomenon.SetActive(false);
    phenomenon.Stop();
    EXPECT_TRUE(PhotoCategories().empty());
    EXPECT_EQ(phenomenon.GetState(), GhostPhenomenon::kIdle);
}

}  // namespace
