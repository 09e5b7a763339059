// The photo rating on a layout built in memory with the real pause
// manager, player and message manager: the digit rows (nine digits at most,
// negative values as 0), the target number and the marks, the type label,
// the row placement, the chain counter, the mark effects, auto-close, the
// bonus phase with its scroll, the chain's close, the pause, the German
// shifts, the lock held around StartBonuses and the ghost name.
#include "layout/finder/layout_photo_rating.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "system/pause_manager.h"
#include "system/singleton_ptr.h"
#include "layout/layout_system.h"
#include "layout/message/msg_manager.h"
#include "character/option/option_manager.h"
#include "prg/layout/layout_loader_fixture.h"
#include "prg/layout/layout_player_scope.h"
#include "prg/layout/screen_layout_rig.h"
#include "qmgl/scl/fake_texture.h"
#include "qmgl/scl/pane/pane.h"
#include "qmgl/scl/pane/text/text_box_pane.h"
#include "support/layout/fmsg_writer.h"
#include "support/layout/hud_extras_layout_builder.h"
#include "support/layout/photo_rating_layout_builder.h"

namespace {

using Layout::LayoutPhotoRating;
using Layout::PhotoRatingInfo;

// Part instance numbers of the handles, in binding order.
constexpr int32_t kFirstEffect = 12;
constexpr int32_t kFirstTargetDigit = 24;
constexpr int32_t kPointsLabel = 26;
constexpr int32_t kFirstPointsDigit = 27;
constexpr int32_t kPointsUnit = 36;
constexpr int32_t kDamageLabel = 37;
constexpr int32_t kFirstDamageDigit = 38;
constexpr int32_t kComboLabel = 47;
constexpr int32_t kFirstComboDigit = 48;
constexpr int32_t kPowerLabel = 57;
constexpr int32_t kFirstBonusRow = 67;
constexpr int32_t kLeavingRow = 74;
constexpr int32_t kGhostMessageSlot = 12;

std::string Part(int32_t index, const char* name) { return Layout::MakePartName(index, name); }

PhotoRatingInfo Shot(int32_t targets, int32_t type, int32_t points = 0, int32_t damage = 0, int32_t combo = 0,
                     int32_t power = 0, int32_t bonuses = 0)
{
    return PhotoRatingInfo{targets, type, points, damage, combo, power, bonuses};
}

class LayoutPhotoRatingTest : public layouttest::LayoutLoaderFixture {
protected:
    void SetUp() override
    {
        LayoutLoaderFixture::SetUp();
        players = std::make_unique<layouttest::LayoutPlayerScope>();
        Build();
    }
    void TearDown() override
    {
        Release();
        players.reset();
        Menu::OptionManager::GetInstance()->SetTextLanguage(0);
        while (Game::PauseManager::GetInstance()->ChangePauseCount(1, false) != 0) {
        }
        Game::PauseManager::GetInstance()->Update();
        System::SingletonPtr<Message::MsgManager>::Holder().Handle(System::SingletonInvalidateEvent{});
        queue->ProcessData();
        LayoutLoaderFixture::TearDown();
    }
    void Build()
    {
        rig.Build(0, testsupport::PhotoRatingPanes(), testsupport::PhotoRatingAnimations());
        testsupport::GiveTextureSlots(Layout(), testsupport::PhotoRatingPictures());
        testsupport::AddResourceEntries(Layout(), testsupport::PhotoRatingTextureEntries(), &texture.texture);
        rating = std::make_unique<LayoutPhotoRating>(rig.Instance(0));
        rating->Setup();
    }
    void Release()
    {
        if (Layout() != nullptr)
            testsupport::ClearAssignedTexturesBelow(Layout()->GetRootPane());
        rating.reset();
        rig.ReleaseAll();
    }
    qmgl::scl::CLayout* Layout() { return rig.Instance(0)->GetLayout(); }
    qmgl::scl::CPane* Pane(const std::string& name) { return rig.Pane(name.c_str()); }
    // A part handle's root: what SetVisible shows and positions move.
    qmgl::scl::CPane* Root(int32_t index, const char* name) { return Pane(Part(index, name) + "_RootNull"); }
    bool Shown(int32_t index, const char* name) { return testsupport::ShownItself(Root(index, name)); }
    bool HasTexture(const std::string& pane, const char* entry)
    {
        const qmgl::scl::S_RESOURCE_VALUE* assigned = testsupport::AssignedTexture(Layout(), pane.c_str());
        return assigned != nullptr && assigned == Layout()->FindResource(entry);
    }
    // The textures of the digits shown in a nine-digit row, in order.
    std::vector<int32_t> RowDigits(int32_t first, const char* part, const char* pane, const char* prefix)
    {
        std::vector<int32_t> digits;
        for (int32_t j = 0; j < LayoutPhotoRating::kNumberDigits && Shown(first + j, part); ++j) {
            for (int32_t d = 0; d <= 9; ++d)
                if (HasTexture(Part(first + j, pane), (std::string(prefix) + std::to_string(d)).c_str()))
                    digits.push_back(d);
        }
        return digits;
    }
    std::vector<int32_t> PointsDigits() { return RowDigits(kFirstPointsDigit, "num_m_prg", "R_num_m_dummy", "R_num_m_"); }
    std::vector<int32_t> CounterDigits()
    {
        std::vector<int32_t> digits;
        for (int32_t i = 1; i <= 4; ++i)
            for (int32_t d = 0; d <= 9; ++d)
                if (HasTexture("R_num_t_dummy" + std::to_string(i), ("R_num_t_" + std::to_string(d)).c_str()))
                    digits.push_back(d);
        return digits;
    }
    float X(qmgl::scl::CPane* pane) { return pane != nullptr ? pane->GetTranslation().x : -1e9f; }
    float Y(qmgl::scl::CPane* pane) { return pane != nullptr ? pane->GetTranslation().y : -1e9f; }
    void Chain(float frames)
    {
        Game::Player::FinderState& finder = players->player->GetFinder();
        finder.chainActive = frames > 0.0f;
        finder.chainTimer = frames;
    }
    void Steps(int32_t n)
    {
        for (int32_t i = 0; i < n; ++i)
            rating->Update();
    }
    void StepUntilName(int32_t state)
    {
        for (int32_t i = 0; i < 100 && rating->GetGhostNameState() != state; ++i)
            rating->Update();
        EXPECT_EQ(rating->GetGhostNameState(), state);
    }
    // Updates until the state is `state` (at most `limit`); the count.
    int32_t StepUntil(uint32_t state, int32_t limit = 2000)
    {
        int32_t n = 0;
        while (rating->GetState() != state && n < limit) {
            rating->Update();
            ++n;
        }
        EXPECT_EQ(rating->GetState(), state);
        return n;
    }
    void LoadGhostNames()
    {
        std::vector<std::u16string> texts;
        for (int32_t i = 0; i < Message::kMessageIdsPerSlot; ++i) {
            const std::string id = std::to_string(kGhostMessageSlot * Message::kMessageIdsPerSlot + i);
            texts.emplace_back(id.begin(), id.end());
        }
        temp.Write("text/names.fmsg", testsupport::BuildFmsg(texts));
        Message::MsgManager::GetInstance()->LoadFile(kGhostMessageSlot, "RES:/text/names.fmsg");
        LoadAll();
    }

    std::unique_ptr<layouttest::LayoutPlayerScope> players;
    scltest::FakeTexture texture{8, 8};
    layouttest::ScreenLayoutRig rig;
    std::unique_ptr<LayoutPhotoRating> rating;
};

TEST_F(LayoutPhotoRatingTest, DigitsKeepTheLowestNineAndCountNegativeValuesAsZero)
{
    const struct {
        int64_t value;
        int32_t n;
        std::vector<int32_t> digits;
    } cases[] = {{1000000005, 9, {5}}, {100, 9, {1, 0, 0}}, {0, 9, {0}},    {-7, 9, {0}},
                 {15, 2, {1, 5}},      {123, 2, {2, 3}},    {100, 2, {}},  {987654321, 9, {9, 8, 7, 6, 5, 4, 3, 2, 1}}};
    for (const auto& c : cases) {
        int32_t digits[9] = {};
        const int32_t count = LayoutPhotoRating::SplitDigits(c.value, c.n, digits);
        EXPECT_EQ(std::vector<int32_t>(digits, digits + count), c.digits) << c.value << " in " << c.n;
    }
}

TEST_F(LayoutPhotoRatingTest, PointsRowShowsItsDigitsAndPlacesTheUnit)
{
    rating->Show(Shot(1, 2, 1000000005), false);
    EXPECT_EQ(PointsDigits(), std::vector<int32_t>{5});
    EXPECT_TRUE(Shown(kPointsLabel, "MAIN_RATE_prg"));
    EXPECT_FLOAT_EQ(X(Root(kPointsUnit, "pts_prg")), 0.0f);
    rating->Show(Shot(1, 2, 100), false);
    EXPECT_EQ(PointsDigits(), (std::vector<int32_t>{1, 0, 0}));
    EXPECT_FALSE(Shown(kFirstPointsDigit + 3, "num_m_prg"));
    EXPECT_FLOAT_EQ(X(Root(kFirstPointsDigit + 2, "num_m_prg")), 40.0f);
    EXPECT_FLOAT_EQ(X(Root(kPointsUnit, "pts_prg")), 40.0f);
    EXPECT_TRUE(rig.Playing(Part(kPointsUnit, "MAIN_IN_PTS").c_str()));
    // Lowest nine digits all 0: one "0", the unit right after it.
    rating->Show(Shot(1, 2, 1000000000, 2000000000), false);
    EXPECT_EQ(PointsDigits(), std::vector<int32_t>{0});
    EXPECT_FLOAT_EQ(X(Root(kPointsUnit, "pts_prg")), 0.0f);
    EXPECT_EQ(RowDigits(kFirstDamageDigit, "num_m_prg", "R_num_m_dummy", "R_num_m_"), std::vector<int32_t>{0});
    rating->Show(Shot(1, 2, -5), false);
    EXPECT_FALSE(Shown(kPointsLabel, "MAIN_RATE_prg")) << "no points row";
    EXPECT_FALSE(Shown(kPointsUnit, "pts_prg"));
}

TEST_F(LayoutPhotoRatingTest, TargetCountLightsMarksAndShowsItsLastTwoDigits)
{
    const struct {
        int32_t targets;
        int32_t lit;
        std::vector<int32_t> digits;
    } cases[] = {{15, 12, {1, 5}}, {123, 12, {2, 3}}, {100, 12, {}}, {0, 0, {}}, {3, 3, {3}}};
    for (const auto& c : cases) {
        rating->Show(Shot(c.targets, 2), false);
        EXPECT_EQ(rating->GetLitMarks(), c.lit) << c.targets;
        for (int32_t i = 0; i < LayoutPhotoRating::kMarkCount; ++i) {
            EXPECT_TRUE(Shown(i, "BONJI_prg")) << c.targets << " mark " << i;
            EXPECT_EQ(testsupport::ShownItself(Pane(Part(i, "bonji_dummy_on"))), i < c.lit) << c.targets << " " << i;
            EXPECT_EQ(testsupport::ShownItself(Pane(Part(i, "bonji_dummy_off"))), i >= c.lit) << c.targets << " " << i;
        }
        std::vector<int32_t> shown;
        for (int32_t i = 0; i < LayoutPhotoRating::kTargetDigits && Shown(kFirstTargetDigit + i, "TGT_CIRCLE"); ++i)
            for (int32_t d = 0; d <= 9; ++d)
                if (HasTexture(Part(kFirstTargetDigit + i, "R_num_s_dummy"), ("R_num_s_" + std::to_string(d)).c_str()))
                    shown.push_back(d);
        EXPECT_EQ(shown, c.digits) << c.targets;
    }
    EXPECT_TRUE(HasTexture(Part(11, "bonji_dummy_on"), "bonji_12_on"));
    EXPECT_FLOAT_EQ(X(Root(11, "BONJI_prg")), 51.0f * 11);
}

TEST_F(LayoutPhotoRatingTest, TypeLabelFallsBackToTheShutterAndTypeZeroChangesNothing)
{
    const struct {
        int32_t type;
        const char* texture;
    } cases[] = {{1, "fnt_type_morrow"},   {2, "fnt_type_shutter"},       {3, "fnt_type_ghost"},
                 {10, "fnt_type_morrow_grance"}, {11, "fnt_type_shutter"}, {-3, "fnt_type_shutter"}};
    for (const auto& c : cases) {
        rating->Show(Shot(1, c.type), false);
        EXPECT_TRUE(HasTexture("fnt_type_dummy", c.texture)) << c.type;
        EXPECT_EQ(testsupport::ShownItself(Pane("COUNTER")), c.type == 1) << c.type;
        EXPECT_EQ(rating->IsChainShown(), c.type == 1) << c.type;
    }
    rating->Show(Shot(4, 3, 50), true);
    Steps(3);
    const uint32_t state = rating->GetState();
    const int32_t counter = rating->GetFrameCounter();
    rating->Show(Shot(9, 0, 999, 999, 5), false);
    EXPECT_EQ(rating->GetState(), state);
    EXPECT_EQ(rating->GetFrameCounter(), counter);
    EXPECT_TRUE(rating->IsAutoClose());
    EXPECT_EQ(rating->GetLitMarks(), 4);
    EXPECT_TRUE(HasTexture("fnt_type_dummy", "fnt_type_ghost"));
}

TEST_F(LayoutPhotoRatingTest, TheComboRowSitsBelowTheRowsShown)
{
    const struct {
        const char* name;
        int32_t points;
        int32_t damage;
        int32_t combo;
        bool shown;
        float y;
    } cases[] = {{"points and damage", 10, 20, 2, true, 0.0f},
                 {"points only", 10, 0, 2, true, 48.0f},
                 {"damage only", 0, 20, 2, true, 48.0f},
                 {"neither", 0, 0, 2, true, 96.0f},
                 {"combo 1", 10, 20, 1, false, 0.0f}};
    for (const auto& c : cases) {
        rating->Show(Shot(1, 2, c.points, c.damage, c.combo), false);
        EXPECT_EQ(Shown(kComboLabel, "BASICBONUS_prg"), c.shown) << c.name;
        EXPECT_EQ(Shown(kFirstComboDigit, "num_b_prg"), c.shown) << c.name;
        if (c.shown) {
            EXPECT_FLOAT_EQ(Y(Root(kComboLabel, "BASICBONUS_prg")), c.y) << c.name;
            EXPECT_FLOAT_EQ(Y(Root(kFirstComboDigit, "num_b_prg")), c.y) << c.name;
            EXPECT_EQ(RowDigits(kFirstComboDigit, "num_b_prg", "R_num_b_dummy", "R_num_b_"), std::vector<int32_t>{2});
        }
    }
    rating->Show(Shot(1, 2, 10, 20, 2), false);
    EXPECT_FLOAT_EQ(Y(Root(kDamageLabel, "MAIN_RATE_prg")), -48.0f) << "damage under the points";
}

TEST_F(LayoutPhotoRatingTest, TheChainCounterShowsTheTimeInHundredths)
{
    const struct {
        float frames;
        std::vector<int32_t> digits;
    } cases[] = {{45.0f, {0, 1, 5, 0}},
                 {45.0f, {0, 1, 5, 0}},  // the same time after the chain's end cleared the panes
                 {3000.0f, {9, 0, 0, 0}},
                 {15.0f, {0, 0, 5, 0}},
                 {30.0f, {0, 1, 0, 0}},
                 {-4.0f, {0, 0, 0, 0}},
                 {std::numeric_limits<float>::quiet_NaN(), {0, 0, 0, 0}}};
    for (const auto& c : cases) {
        // An update outside the chain ends the previous case's chain.
        Chain(0.0f);
        rating->Update();
        Chain(c.frames);
        rating->Show(Shot(1, 1), false);
        EXPECT_EQ(CounterDigits(), c.digits) << c.frames;
    }
}

TEST_F(LayoutPhotoRatingTest, MarkEffectsStartEveryOtherFrameWhileTheMarksEnter)
{
    rating->Show(Shot(3, 2), false);
    const auto effect = [this](int32_t i) { return Shown(kFirstEffect + i, "BONJI_eff_prg"); };
    const auto playing = [this](int32_t i) { return rig.Playing(Part(kFirstEffect + i, "BONJI_EFF").c_str()); };
    EXPECT_TRUE(effect(0));
    EXPECT_TRUE(playing(0)) << "effect 0 starts in Show";
    EXPECT_FALSE(playing(1));
    rating->Update();
    EXPECT_FALSE(playing(1));
    rating->Update();
    EXPECT_TRUE(effect(1));
    EXPECT_TRUE(playing(1)) << "the 2nd update";
    Steps(1);
    EXPECT_FALSE(playing(2));
    Steps(1);
    EXPECT_TRUE(playing(2)) << "the 4th update";
    for (int32_t i = 3; i < LayoutPhotoRating::kMarkCount; ++i) {
        Steps(2);
        EXPECT_FALSE(effect(i)) << "effect " << i << " is hidden in its turn";
    }
    EXPECT_EQ(rating->GetState(), LayoutPhotoRating::kEntry) << "BONJI_IN still runs";
    StepUntil(LayoutPhotoRating::kHolding);
}

TEST_F(LayoutPhotoRatingTest, AutoCloseRunsOnTheUpdateThatBringsTheCounterTo120)
{
    rating->Show(Shot(2, 2, 10), true);
    StepUntil(LayoutPhotoRating::kHolding);
    EXPECT_EQ(rating->GetFrameCounter(), 1) << "entering state 3";
    Steps(118);
    EXPECT_EQ(rating->GetState(), LayoutPhotoRating::kHolding);
    EXPECT_EQ(rating->GetFrameCounter(), 119);
    rating->Update();
    EXPECT_EQ(rating->GetState(), LayoutPhotoRating::kLeaving);
    EXPECT_TRUE(rig.Playing("00_BONJI_OUT"));
    StepUntil(LayoutPhotoRating::kIdle);
    rating->QueueDraw(rig.Frame(), nullptr);
    EXPECT_TRUE(rig.TakeQueued().empty()) << "idle queues nothing";
}

TEST_F(LayoutPhotoRatingTest, BonusRowsEnterFourFramesApartAfterThePowerRow)
{
    rating->Show(Shot(1, 2, 10, 0, 0, 35, 0x1FF9), false);  // bits 0 and 3-12: eleven listed
    StepUntil(LayoutPhotoRating::kHolding);
    rating->StartBonuses();
    EXPECT_EQ(rating->GetState(), LayoutPhotoRating::kBonusEntry);
    EXPECT_EQ(rating->GetBonusCount(), 11);
    EXPECT_EQ(rating->GetBonus(0), 0);
    EXPECT_EQ(rating->GetBonus(1), 3) << "bits 1 and 2 are never listed";
    EXPECT_TRUE(Shown(kPowerLabel, "BASICBONUS_prg"));
    for (int32_t k = 0; k < LayoutPhotoRating::kBonusRows; ++k) {
        Steps(3);
        EXPECT_FALSE(Shown(kFirstBonusRow + k, "BASICBONUS_prg")) << k;
        Steps(1);
        EXPECT_TRUE(Shown(kFirstBonusRow + k, "BASICBONUS_prg")) << "row " << k << " on update " << 4 * (k + 1);
    }
    EXPECT_TRUE(HasTexture(Part(kFirstBonusRow, "fnt_basic_dummy"), "fnt_bonus_thorn"));
    EXPECT_TRUE(HasTexture(Part(kFirstBonusRow + 1, "fnt_basic_dummy"), "fnt_bonus_rapid"));
}

TEST_F(LayoutPhotoRatingTest, WithoutPowerTheFirstRowEntersAtOnceAndAnEmptyListClosesAfterTheHold)
{
    rating->Show(Shot(1, 2, 10, 0, 0, 0, 0x1), false);
    StepUntil(LayoutPhotoRating::kHolding);
    rating->StartBonuses();
    EXPECT_TRUE(Shown(kFirstBonusRow, "BASICBONUS_prg")) << "row 0 enters in StartBonuses";
    EXPECT_FALSE(Shown(kPowerLabel, "BASICBONUS_prg"));

    rating->Show(Shot(1, 2, 10, 0, 0, 0, 0x6), false);
    StepUntil(LayoutPhotoRating::kHolding);
    rating->StartBonuses();
    EXPECT_EQ(rating->GetBonusCount(), 0) << "bits 1 and 2 make an empty list";
    StepUntil(LayoutPhotoRating::kBonusHold);
    EXPECT_EQ(StepUntil(LayoutPhotoRating::kLeaving), 120);
    StepUntil(LayoutPhotoRating::kIdle);
}

TEST_F(LayoutPhotoRatingTest, NineBonusesScrollUpAndTheLastTwoEnterAtRowSix)
{
    rating->Show(Shot(1, 2, 10, 0, 0, 5, 0x3F9 | 0x800), false);  // bits 0, 3-9, 11
    StepUntil(LayoutPhotoRating::kHolding);
    rating->StartBonuses();
    ASSERT_EQ(rating->GetBonusCount(), 9);
    StepUntil(LayoutPhotoRating::kBonusHold);
    StepUntil(LayoutPhotoRating::kBonusScroll);
    EXPECT_EQ(rating->GetTopBonus(), 1);
    EXPECT_TRUE(Shown(kLeavingRow, "BASICBONUS_prg"));
    EXPECT_TRUE(HasTexture(Part(kLeavingRow, "fnt_basic_dummy"), "fnt_bonus_thorn")) << "the top leaves";
    EXPECT_TRUE(HasTexture(Part(kFirstBonusRow + 6, "fnt_basic_dummy"), "fnt_bonus_boost")) << "bonus 8 at row 6";
    StepUntil(LayoutPhotoRating::kBonusHold);
    EXPECT_FALSE(Shown(kLeavingRow, "BASICBONUS_prg"));
    StepUntil(LayoutPhotoRating::kBonusScroll);
    EXPECT_EQ(rating->GetTopBonus(), 2);
    EXPECT_TRUE(HasTexture(Part(kFirstBonusRow + 6, "fnt_basic_dummy"), "fnt_bonus_tilt")) << "bonus 9 at row 6";
    StepUntil(LayoutPhotoRating::kLeaving, 5000);
    EXPECT_EQ(rating->GetTopBonus(), 9);
    StepUntil(LayoutPhotoRating::kIdle);
}

TEST_F(LayoutPhotoRatingTest, ChainShotsRefreshTheComboAndTheCloseWaitsForTheChainToEnd)
{
    Chain(900.0f);
    rating->Show(Shot(2, 1, 10, 0, 2), true);
    EXPECT_EQ(rating->GetState(), LayoutPhotoRating::kEntry);
    StepUntil(LayoutPhotoRating::kHolding);
    rating->Show(Shot(3, 1, 20, 5, 3), true);
    EXPECT_EQ(rating->GetState(), LayoutPhotoRating::kChainCombo) << "a further chain shot";
    EXPECT_FLOAT_EQ(Y(Root(kComboLabel, "BASICBONUS_prg")), 0.0f);
    Steps(5);
    EXPECT_EQ(PointsDigits(), (std::vector<int32_t>{2, 0})) << "refreshed on frame 5";
    EXPECT_TRUE(rig.Playing(Part(kPointsUnit, "MAIN_CHANGE_PTS").c_str()));
    EXPECT_FLOAT_EQ(Y(Root(kFirstDamageDigit, "num_m_prg")), -48.0f) << "damage under the points";
    StepUntil(LayoutPhotoRating::kHolding);
    StepUntil(LayoutPhotoRating::kLeavingInChain);
    Steps(30);
    EXPECT_EQ(rating->GetState(), LayoutPhotoRating::kLeavingInChain) << "held while the chain runs";
    Chain(0.0f);
    rating->Update();
    EXPECT_EQ(rating->GetState(), LayoutPhotoRating::kLeavingAfterChain);
    EXPECT_TRUE(rig.Playing("TYPE_MORROW_OUT"));
    EXPECT_EQ(CounterDigits(), (std::vector<int32_t>{0, 0, 0, 0}));
    StepUntil(LayoutPhotoRating::kIdle);
}

TEST_F(LayoutPhotoRatingTest, NothingMovesWhilePaused)
{
    rating->Show(Shot(2, 2, 10, 0, 0, 0, 0x1), true);
    Game::PauseManager* pause = Game::PauseManager::GetInstance();
    pause->ChangePauseCount(1, true);
    pause->Update();
    qmgl::scl::CAnimation* markIn = rig.FindAnimation("00_BONJI_IN");
    ASSERT_NE(markIn, nullptr);
    const float frame = markIn->GetFrame();
    Steps(50);
    EXPECT_EQ(rating->GetState(), LayoutPhotoRating::kEntry);
    EXPECT_EQ(rating->GetFrameCounter(), 0);
    EXPECT_FLOAT_EQ(markIn->GetFrame(), frame);
    pause->ChangePauseCount(1, false);
    pause->Update();
    rating->Update();
    EXPECT_EQ(rating->GetFrameCounter(), 1);
    EXPECT_GT(markIn->GetFrame(), frame);
}

TEST_F(LayoutPhotoRatingTest, GermanShiftsTheCounterAndTheUnitBeforeCloning)
{
    Release();
    Menu::OptionManager::GetInstance()->SetTextLanguage(3);
    Build();
    EXPECT_FLOAT_EQ(X(Pane("COUNTER")), testsupport::kRatingCounterX + 86.0f);
    EXPECT_FLOAT_EQ(X(Pane(Part(kPointsUnit, "pts_prg"))), testsupport::kRatingUnitX + 5.0f) << "the clone took it";
}

TEST_F(LayoutPhotoRatingTest, StartBonusesOnlyInTheShotStatesAndUnderTheLayoutLock)
{
    rating->StartBonuses();
    EXPECT_EQ(rating->GetState(), LayoutPhotoRating::kIdle);
    rating->Close();
    EXPECT_EQ(rating->GetState(), LayoutPhotoRating::kIdle) << "no close without auto-close";
    rating->Show(Shot(1, 2, 10), false);
    {
        Layout::LayoutSystemLock lock;
        rating->StartBonuses();
    }
    EXPECT_EQ(rating->GetState(), LayoutPhotoRating::kBonusEntry);
    rating->StartBonuses();
    EXPECT_EQ(rating->GetState(), LayoutPhotoRating::kBonusEntry);
    rating->Close();
    EXPECT_EQ(rating->GetState(), LayoutPhotoRating::kBonusEntry);
    rating->Reset();
    EXPECT_EQ(rating->GetState(), LayoutPhotoRating::kIdle);
}

TEST_F(LayoutPhotoRatingTest, TheGhostNameEntersAndLeavesOnce)
{
    LoadGhostNames();
    rating->ShowGhostName(216);
    const auto* box = static_cast<const qmgl::scl::CTextBoxPane*>(Pane("sfnt_ghost_name"));
    ASSERT_NE(box->GetCurrentText(), nullptr);
    EXPECT_EQ(std::u16string(box->GetCurrentText()), u"12233");
    EXPECT_TRUE(rating->IsGhostNameShown());
    rating->QueueDraw(rig.Frame(), nullptr);
    EXPECT_EQ(rig.TakeQueued().size(), 1u) << "the name alone keeps the layout queued";
    StepUntilName(LayoutPhotoRating::kNameShown);
    rating->HideGhostName();
    EXPECT_EQ(rating->GetGhostNameState(), LayoutPhotoRating::kNameLeaving);
    rating->HideGhostName();
    EXPECT_EQ(rating->GetGhostNameState(), LayoutPhotoRating::kNameLeaving) << "a second hide changes nothing";
    EXPECT_TRUE(rating->IsShowing()) << "until GHOST_OUT has run";
    StepUntilName(LayoutPhotoRating::kNameHidden);
    EXPECT_FALSE(rating->IsShowing());
    rating->HideGhostName();
    EXPECT_EQ(rating->GetGhostNameState(), LayoutPhotoRating::kNameHidden);
}

}  // namespace
