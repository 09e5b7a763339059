// Layout::LayoutPhotoRating (kind 35, "tv_rating_layout"): the panel that
// rates a Finder shot the moment the shutter fires. It lights one mark per
// captured target and shows the target number, the kind of photo, the
// points, damage and combo rows; after the after-photo phase the power row
// and up to twenty bonus names scrolling out one by one; and the name of a
// photographed ghost when the after-photo event asks for it. While a
// special chain runs it keeps the chain's time on screen and refreshes
// only the combo row for each further shot. It plays no sound and stands
// still while the game is paused.
//
// Display states: 0 idle, 1 entry, 2 chain combo, 3 holding, 4 bonus entry,
// 5 bonus hold, 6 bonus scroll, 7 leaving, 8 leaving in chain (held while
// the chain runs), 9 leaving after chain. Ghost name states: 0 hidden,
// 1 entering, 2 shown, 3 leaving.
//
// Thread rules: update thread only. StartBonuses is called with the layout
// system's lock held: nothing on its path, in Update or in QueueDraw takes
// that lock (they set textures and play animations, and write no text).
#pragma once
#include <cstdint>

#include "layout/finder/finder_hud_record.h"
#include "layout/layout_base.h"
#include "layout/object/layout_object.h"

namespace Layout {

// What Show takes: target count, photo type, points, damage, combo, power
// times ten, bonus bits (the Finder's rating record).
using PhotoRatingInfo = FinderRatingRecord;

// The leading three values of a rating (target count, photo type, points),
// as the touch interactions give it.
struct PhotoRatingRecord {
    int32_t values[3] = {0, 0, 0};
};

class LayoutPhotoRating : public LayoutBase {
public:
    static constexpr int32_t kKind = 35;
    static constexpr int32_t kMarkCount = 12;
    static constexpr int32_t kNumberDigits = 9;
    static constexpr int32_t kTargetDigits = 2;
    static constexpr int32_t kBonusRows = 7;
    static constexpr int32_t kBonusCount = 22;
    // Ends the bonus list.
    static constexpr int32_t kListEnd = 22;
    enum State : uint32_t {
        kIdle = 0,
        kEntry = 1,
        kChainCombo = 2,
        kHolding = 3,
        kBonusEntry = 4,
        kBonusHold = 5,
        kBonusScroll = 6,
        kLeaving = 7,
        kLeavingInChain = 8,
        kLeavingAfterChain = 9
    };
    enum GhostNameState : int32_t { kNameHidden = 0, kNameEntering = 1, kNameShown = 2, kNameLeaving = 3 };

    explicit LayoutPhotoRating(LayoutInstance* instance) : LayoutBase(instance) {}
    ~LayoutPhotoRating() override = default;

    // Photo type 0 does nothing.
    void Show(const PhotoRatingInfo& info, bool autoClose);
    // Ignored unless in states 1 to 3.
    void StartBonuses();
    // Idle at once; the panes stay as they are.
    void Reset();
    // Ignored unless auto-close is set or in states 5 and 6.
    void Close();
    void ShowGhostName(int32_t ghostId);
    void HideGhostName();
    bool IsGhostNameShown() const { return m_ghostState != kNameHidden; }

    // The names the touch interactions (ShowPoints) and the after-photo
    // directions (Clear, IsShowing) call.
    void ShowPoints(const PhotoRatingRecord& record, int32_t mode)
    {
        Show(PhotoRatingInfo{record.values[0], record.values[1], record.values[2], 0, 0, 0, 0}, mode == 1);
    }
    // Reset, for the Finder that goes down with the shot on screen.
    void Clear();
    bool IsShowing() const { return IsGhostNameShown(); }

    void Setup() override;
    void Update() override;
    void QueueDraw(Graphics::RenderFrame* frame, void* secondScreen) override;

    // Up to n decimal digits of the value, most significant first: the
    // digit count (0 when the lowest n digits are all 0; a value of 0, or
    // below, gives the single digit 0).
    static int32_t SplitDigits(int64_t value, int32_t n, int32_t* digits);

    uint32_t GetState() const { return m_state; }
    int32_t GetGhostNameState() const { return m_ghostState; }
    int32_t GetFrameCounter() const { return m_counter; }
    int32_t GetRowCursor() const { return m_cursor; }
    bool IsChainShown() const { return m_chain; }
    bool IsAutoClose() const { return m_autoClose; }
    // The last record shown.
    const PhotoRatingInfo& GetInfo() const { return m_info; }
    int32_t GetLitMarks() const { return m_litMarks; }
    int32_t GetBonusCount() const { return m_bonusCount; }
    int32_t GetTopBonus() const { return m_topBonus; }
    int32_t GetBonus(int32_t index) const { return index >= 0 && index < kBonusCount ? m_bonusList[index] : kListEnd; }

private:
    // Horizontal pitch of a number row's digits, and the height of a main
    // row, in layout units.
    static constexpr int32_t kDigitPitch = 20;
    static constexpr int32_t kMainRowStep = 48;

    // The used digits of a nine-digit row play `animation`, get their
    // textures ("<prefix><digit>" into `pane`) and sit at (20 j, y); the
    // others are hidden. The digit count, at least 1.
    static int32_t ShowNumberRow(LayoutObject* digits, int64_t value, int32_t y, const char* animation,
                                 const char* prefix, const char* pane);
    static void HideRow(LayoutObject* handles, int32_t count);
    // The points row of the stored record with the unit after its last
    // digit, at y 0.
    void ShowPointsRow(const char* digitAnimation, const char* unitAnimation);
    // Texture searches take whole pane names: a part's are "%02d_name".
    static void SetPartTexture(LayoutObject* part, const char* pane, const char* texture);
    static void PlayRow(LayoutObject* handles, int32_t count, const char* animation);

    // ---- entry (layout_photo_rating.cpp) ----
    void ShowNextMarkEffect();
    void ShowMainRows();
    void ShowChainCombo();
    void ShowComboRow();
    void UpdateChainCounter();
    void ClearChainCounter();
    bool IsEntryFinished() const;
    // ---- bonuses and leaving (layout_photo_rating_steps.cpp) ----
    void ShowNextBonusRow();
    void ScrollBonusRows();
    void CloseAfterChain();
    void PlayLeaveAll(const char* typeAnimation);
    void PlayPowerLeave();
    bool HasBonus(int32_t index) const { return index >= 0 && index < kBonusCount && m_bonusList[index] != kListEnd; }
    void StepState();
    void StepBonusEntry();
    void StepLeaving();

    uint32_t m_state = kIdle;
    int32_t m_ghostState = kNameHidden;
    int32_t m_counter = 0;
    int32_t m_cursor = 0;
    bool m_chain = false;
    bool m_warning = false;
    bool m_autoClose = false;
    // The hundredths the chain counter's panes show; none before the first.
    static constexpr int64_t kNoChainTimeShown = -1;
    int64_t m_shownChainTime = kNoChainTimeShown;
    int32_t m_nextMarkEffect = 0;
    int32_t m_litMarks = 0;
    PhotoRatingInfo m_info;
    int32_t m_bonusList[kBonusCount] = {};
    int32_t m_bonusTimers[kBonusCount] = {};
    int32_t m_topBonus = 0;
    int32_t m_nextBonusRow = 0;
    int32_t m_bonusCount = 0;

    LayoutObject m_root;
    LayoutObject m_marks[kMarkCount];
    LayoutObject m_markEffects[kMarkCount];
    LayoutObject m_targetDigits[kTargetDigits];
    LayoutObject m_type;
    LayoutObject m_pointsLabel;
    LayoutObject m_pointsDigits[kNumberDigits];
    LayoutObject m_pointsUnit;
    LayoutObject m_damageLabel;
    LayoutObject m_damageDigits[kNumberDigits];
    LayoutObject m_comboLabel;
    LayoutObject m_comboDigits[kNumberDigits];
    LayoutObject m_powerLabel;
    LayoutObject m_powerDigits[kNumberDigits];
    LayoutObject m_bonusRowHandles[kBonusRows];
    LayoutObject m_leavingRow;
    LayoutObject m_ghostName;
};

// The installed panel when there is one, else the manager's kind 35; null
// while that is not loaded.
LayoutPhotoRating* GetPhotoRating();
// Installs `rating` in place of the manager's (null takes it away), for
// tools and tests that drive its callers without layout files; the caller
// keeps ownership.
void SetPhotoRating(LayoutPhotoRating* rating);

}  // namespace Layout
