// The camera page on the photo-mode layouts: its values written at set-up,
// the filter row with and without the item that offers the phenomenon
// filter, the frames, the depth of field with its two rows (skipped while
// off, sent at once when turned on), the indices stopping at their ends,
// the other characters' row and the cursor's wrap.
#include "game/photo_mode/menu/photo_mode_camera_page.h"

#include <gtest/gtest.h>

#include <cstring>
#include <initializer_list>
#include <optional>
#include <string>
#include <vector>

#include "character/character_manager.h"
#include "game/photo_mode/characters/photo_mode_characters.h"
#include "game/photo_mode/photo_mode_filter.h"
#include "game/photo_mode/photo_mode_io.h"
#include "game/photo_mode/menu/photo_mode_menu_common.h"
#include "graphics/postfx/post_effect_manager.h"
#include "graphics/postfx/post_effect_param_sets.h"
#include "item/inventory/item_state.h"
#include "prg/game/photo_mode/photo_mode_menu_rig.h"
#include "support/log_capture.h"

namespace {

using Game::PhotoMode::PhotoModeCameraPage;
using testsupport::StoredPostEffect;
namespace Fx = Graphics::PostEffect;
namespace PM = Game::PhotoMode;

constexpr int32_t kCameraPageDofPriority = 6;
constexpr int32_t kPhenomenonFilterItem = 26;
// A ghost standing in the scene.
constexpr int32_t kSceneGhostType = 590;
constexpr float kCameraPageStep = 1.0f / 60.0f;

class PhotoModeCameraPageTest : public phototest::PhotoModeMenuRig {
protected:
    void SetUp() override
    {
        PhotoModeMenuRig::SetUp();
        Item::ItemState::GetInstance()->SetItemCount(kPhenomenonFilterItem, 0);
        filter.Initialize(nullptr);
        page.Setup(Layout::GetPhotoModeSetting(), &filter, &characters);
        io.TakeSounds();
    }
    void TearDown() override
    {
        Item::ItemState::GetInstance()->SetItemCount(kPhenomenonFilterItem, 0);
        filter.Reset();
        PhotoModeMenuRig::TearDown();
    }
    // One frame with these repeat pulses; what the page reported.
    int32_t Pulse(std::initializer_list<int32_t> actions)
    {
        io.repeated = actions;
        const int32_t result = page.Update(kCameraPageStep);
        io.repeated.clear();
        return result;
    }
    int32_t Right() { return Pulse({PM::kMenuRightAction}); }
    int32_t Left() { return Pulse({PM::kMenuLeftAction}); }
    int32_t Down() { return Pulse({PM::kMenuDownAction}); }
    int32_t Up() { return Pulse({PM::kMenuUpAction}); }
    void MoveTo(int32_t row)
    {
        for (int32_t i = 0; i < 6 && page.GetCursor() != row; ++i)
            Down();
        ASSERT_EQ(page.GetCursor(), row);
        io.TakeSounds();
    }
    static Layout::PhotoModeSettingLayout* Setting() { return Layout::GetPhotoModeSetting(); }
    static std::optional<Fx::RequestRecord> DepthOfField() { return StoredPostEffect(Fx::kCategoryDepthOfField, kCameraPageDofPriority); }

    PM::PhotoModeFilter filter;
    PM::PhotoModeCharacters characters;
    PhotoModeCameraPage page;
};

TEST_F(PhotoModeCameraPageTest, SetupWritesEveryValueFromTheFilterAndSendsItsDepthOfField)
{
    EXPECT_EQ(Text(Setting(), "text_camera_00_01"), Message(19068));
    EXPECT_EQ(Text(Setting(), "text_camera_01_01"), Message(19094));
    EXPECT_EQ(Text(Setting(), "text_camera_02_01"), Message(PM::kOnMessage));
    EXPECT_EQ(Text(Setting(), "text_camera_05_01"), Message(PM::kOnMessage));
    EXPECT_FALSE(PaneShown(Setting(), "frame"));
    EXPECT_FALSE(PaneShown(Setting(), "No_Select_Win_camera_03"));
    EXPECT_FALSE(PaneShown(Setting(), "No_Select_Win_camera_04"));
    EXPECT_TRUE(Playing(Setting(), "camera_cursor_LOOP"));
    EXPECT_FLOAT_EQ(AnimationFrame(Setting(), "camera_gauge_03"), 10.0f);
    EXPECT_FLOAT_EQ(AnimationFrame(Setting(), "camera_gauge_04"), 10.0f);
    EXPECT_TRUE(DepthOfField()) << "on after every reset, so sent";
    EXPECT_EQ(page.GetCursor(), 0);
    for (int32_t row = 0; row < PhotoModeCameraPage::kRowCount; ++row)
        EXPECT_TRUE(page.IsRowEnabled(row)) << row;
    EXPECT_TRUE(page.AreOthersShown());

    // A filter left off: nothing sent, rows 3 and 4 covered.
    postEffects.Clear();
    filter.SetDepthOfFieldOff(1);
    page.Setup(Setting(), &filter, &characters);
    EXPECT_FALSE(DepthOfField());
    EXPECT_EQ(Text(Setting(), "text_camera_02_01"), Message(PM::kOffMessage));
    EXPECT_FALSE(page.IsRowEnabled(PhotoModeCameraPage::kDistanceRow));
    EXPECT_TRUE(PaneShown(Setting(), "No_Select_Win_camera_03"));
}

TEST_F(PhotoModeCameraPageTest, TheFilterRowPassesOverThePhenomenonFilterWithoutItsItem)
{
    struct Case {
        const char* name;
        int32_t items;
        bool right;
        int32_t start;
        std::vector<int32_t> kinds;
    };
    std::vector<int32_t> rightWithout = {2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 0};
    const Case cases[] = {
        {"without, right", 0, true, 0, rightWithout},
        {"without, left", 0, false, 2, {0, 16, 15}},
        {"with, right", 1, true, 0, {1, 2}},
        {"with, left", 1, false, 2, {1, 0, 16}},
    };
    for (const Case& c : cases) {
        Item::ItemState::GetInstance()->SetItemCount(kPhenomenonFilterItem, c.items);
        filter.SetFilterTags(c.start);
        testsupport::LogCapture log;
        std::vector<std::string> told;
        for (int32_t kind : c.kinds) {
            told.push_back("photo mode: filter " + std::to_string(kind));
            EXPECT_EQ(c.right ? Right() : Left(), PM::kMenuHandled) << c.name;
            EXPECT_EQ(filter.GetKind(), kind) << c.name;
            EXPECT_EQ(Text(Setting(), "text_camera_00_01"), Message(PM::GetFilterNameMessage(kind))) << c.name;
            EXPECT_TRUE(Playing(Setting(), c.right ? "camera_arrow_r_00" : "camera_arrow_l_00")) << c.name;
            EXPECT_EQ(io.TakeSounds(), std::vector<int32_t>{PM::kCursorSound}) << c.name;
        }
        EXPECT_EQ(log.LinesStartingWith("photo mode: filter "), told) << c.name << ": each kind stepped to, told";
    }
    EXPECT_EQ(PM::GetFilterNameMessage(1), 19087);
    EXPECT_EQ(PM::GetFilterNameMessage(16), 19093);
    EXPECT_EQ(PM::GetFilterNameMessage(17), 0);
}

TEST_F(PhotoModeCameraPageTest, TheFrameRowWrapsAndShowsThePictureForEveryFrameButNone)
{
    MoveTo(PhotoModeCameraPage::kFrameRow);
    const int32_t names[] = {19094, 19098, 19099, 19097, 19095, 19096};
    for (int32_t expected : {1, 2, 3, 4, 5, 0}) {
        EXPECT_EQ(Right(), PM::kMenuHandled);
        EXPECT_EQ(page.GetFrameIndex(), expected);
        EXPECT_EQ(Text(Setting(), "text_camera_01_01"), Message(names[expected])) << expected;
        EXPECT_EQ(PaneShown(Setting(), "frame"), expected != 0) << expected;
        EXPECT_EQ(io.TakeSounds(), std::vector<int32_t>{PM::kCursorSound});
    }
    EXPECT_EQ(Left(), PM::kMenuHandled);
    EXPECT_EQ(page.GetFrameIndex(), 5);
    EXPECT_TRUE(Playing(Setting(), "camera_arrow_l_01"));
}

TEST_F(PhotoModeCameraPageTest, DepthOfFieldOffSkipsItsRowsAndTurningItOnSendsAtOnce)
{
    MoveTo(PhotoModeCameraPage::kDepthOfFieldRow);
    EXPECT_EQ(Right(), PM::kMenuHandled);
    EXPECT_EQ(filter.GetDepthOfFieldOff(), 1);
    EXPECT_FALSE(DepthOfField()) << "cancelled";
    EXPECT_EQ(Text(Setting(), "text_camera_02_01"), Message(PM::kOffMessage));
    EXPECT_TRUE(PaneShown(Setting(), "No_Select_Win_camera_03"));
    EXPECT_TRUE(PaneShown(Setting(), "No_Select_Win_camera_04"));
    EXPECT_EQ(io.TakeSounds(), std::vector<int32_t>{PM::kCursorSound});

    EXPECT_EQ(Down(), PM::kMenuHandled);
    EXPECT_EQ(page.GetCursor(), PhotoModeCameraPage::kOthersRow) << "rows 3 and 4 skipped";
    EXPECT_FLOAT_EQ(AnimationFrame(Setting(), "camera_cursor_POS"), 5.0f);
    EXPECT_EQ(Up(), PM::kMenuHandled);
    EXPECT_EQ(page.GetCursor(), PhotoModeCameraPage::kDepthOfFieldRow);
    io.TakeSounds();

    EXPECT_EQ(Left(), PM::kMenuHandled);
    EXPECT_EQ(filter.GetDepthOfFieldOff(), 0);
    const auto sent = DepthOfField();
    ASSERT_TRUE(sent) << "turning it on sends the request in the same frame";
    Graphics::DofParams values{};
    std::memcpy(&values, sent->params, sizeof values);
    EXPECT_FLOAT_EQ(values.eyeToTarget, PM::GetSharpDistance(10));
    EXPECT_FLOAT_EQ(values.aperture, PM::GetBlurValue(10));
    EXPECT_FALSE(PaneShown(Setting(), "No_Select_Win_camera_03"));
    EXPECT_EQ(Text(Setting(), "text_camera_02_01"), Message(PM::kOnMessage));
    EXPECT_EQ(Down(), PM::kMenuHandled);
    EXPECT_EQ(page.GetCursor(), PhotoModeCameraPage::kDistanceRow);
}

TEST_F(PhotoModeCameraPageTest, TheIndicesStopAtTheirEndsWithoutSound)
{
    struct Case {
        int32_t row;
        bool right;
        int32_t end;
        const char* gauge;
    };
    for (const Case& c : {Case{PhotoModeCameraPage::kDistanceRow, false, 0, "camera_gauge_03"},
                          Case{PhotoModeCameraPage::kBlurRow, true, 20, "camera_gauge_04"}}) {
        MoveTo(c.row);
        for (int32_t i = 0; i < 10; ++i)
            EXPECT_EQ(c.right ? Right() : Left(), PM::kMenuHandled) << c.gauge;
        const int32_t index = c.row == PhotoModeCameraPage::kDistanceRow ? filter.GetDistanceIndex()
                                                                          : filter.GetBlurIndex();
        EXPECT_EQ(index, c.end) << c.gauge;
        EXPECT_FLOAT_EQ(AnimationFrame(Setting(), c.gauge), static_cast<float>(c.end));
        EXPECT_EQ(io.TakeSounds().size(), 10u) << c.gauge;
        postEffects.Clear();
        EXPECT_EQ(c.right ? Right() : Left(), PM::kMenuNothing) << c.gauge << ": at the end";
        EXPECT_TRUE(io.TakeSounds().empty()) << c.gauge;
        EXPECT_FALSE(DepthOfField()) << c.gauge << ": nothing sent again";
        EXPECT_EQ(page.GetCursor(), c.row);
    }
    // The last step sent the end value.
    filter.ApplyDepthOfField();
    Graphics::DofParams values{};
    std::memcpy(&values, DepthOfField()->params, sizeof values);
    EXPECT_FLOAT_EQ(values.eyeToTarget, 15.0f);
    EXPECT_FLOAT_EQ(values.aperture, 0.025f);
}

TEST_F(PhotoModeCameraPageTest, TheOthersRowShowsOrHidesTheSceneCharacters)
{
    Character::CharacterManager::Initialize();
    Character::CharacterObject* ghost = Character::CharacterManager::CreateCharacter(kSceneGhostType, 3, 0);
    ASSERT_NE(ghost, nullptr);
    characters.SetUp();
    ASSERT_EQ(characters.GetSceneCharacters().size(), 1u);
    const uint8_t& shown = characters.GetSceneCharacters()[0].shown;

    MoveTo(PhotoModeCameraPage::kOthersRow);
    EXPECT_EQ(Left(), PM::kMenuHandled);
    EXPECT_FALSE(page.AreOthersShown());
    EXPECT_EQ(shown, 0);
    EXPECT_EQ(Text(Setting(), "text_camera_05_01"), Message(PM::kOffMessage));
    EXPECT_TRUE(Playing(Setting(), "camera_arrow_l_05"));
    EXPECT_EQ(Right(), PM::kMenuHandled);
    EXPECT_EQ(shown, 1);
    EXPECT_EQ(Text(Setting(), "text_camera_05_01"), Message(PM::kOnMessage));
    EXPECT_EQ(io.TakeSounds(), (std::vector<int32_t>{PM::kCursorSound, PM::kCursorSound}));

    characters.Restore();
    characters.Destroy();
    Character::CharacterManager::Shutdown();
}

TEST_F(PhotoModeCameraPageTest, TheCursorWrapsBothWaysAndBackIsReported)
{
    EXPECT_EQ(Up(), PM::kMenuHandled);
    EXPECT_EQ(page.GetCursor(), 5);
    EXPECT_FLOAT_EQ(AnimationFrame(Setting(), "camera_cursor_POS"), 5.0f);
    EXPECT_EQ(Down(), PM::kMenuHandled);
    EXPECT_EQ(page.GetCursor(), 0);
    EXPECT_EQ(io.TakeSounds(), (std::vector<int32_t>{PM::kCursorSound, PM::kCursorSound}));
    EXPECT_EQ(Pulse({}), PM::kMenuNothing);

    io.pressed = {PM::kMenuBackAction};
    EXPECT_EQ(Pulse({PM::kMenuRightAction}), PM::kMenuBack);
    io.pressed.clear();
    EXPECT_EQ(filter.GetKind(), 0) << "back takes the frame";
    EXPECT_TRUE(io.TakeSounds().empty());
}

}  // namespace
