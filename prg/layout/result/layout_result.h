// Layout::LayoutResult (kind 34, "result"): the screen shown when a mission
// ends. Fill writes the mission's title, difficulty, clear time and score,
// one row per kind of consumable item held or bought with its refund in
// points, the total and (on difficulties 1 and 2) a rank from D to SS; the
// scene reads the three results after. Game action 40 on pad 0 leaves the
// shown screen. There is no pause check.
//
// States: 0 hidden, 1 entering, 2 shown, 3 leaving, 4 entry skipped.
// Ranks: 0 none, 1 D, 2 C, 3 B, 4 A, 5 S, 6 SS.
//
// Thread rules: update thread only.
#pragma once
#include <cstdint>

#include "layout/layout_base.h"
#include "layout/object/layout_object.h"

namespace Layout {

class LayoutResult : public LayoutBase {
public:
    static constexpr int32_t kKind = 34;
    static constexpr int32_t kTitlePartKind = 124;
    static constexpr int32_t kCaptionPartKind = 130;
    static constexpr int32_t kItemRows = 8;
    enum State : int32_t { kHidden = 0, kEntering = 1, kShown = 2, kLeaving = 3, kSkipped = 4 };

    explicit LayoutResult(LayoutInstance* instance) : LayoutBase(instance) {}
    ~LayoutResult() override = default;

    void Open();
    // Holds the entry animations at their last frame.
    void Skip();
    bool IsHidden() const { return m_state == kHidden; }
    bool IsEntering() const { return m_state == kEntering; }
    bool IsBusy() const { return m_state != kHidden && m_state != kShown; }
    void Fill();

    void Setup() override;
    void Cleanup() override { m_state = kHidden; }
    void Update() override;
    void QueueDraw(Graphics::RenderFrame* frame, void* secondScreen) override;

    int32_t GetState() const { return m_state; }
    int32_t GetItemPoints() const { return m_itemPoints; }
    int32_t GetTotalScore() const { return m_totalScore; }
    int32_t GetRank() const { return m_rank; }

private:
    void WriteNumber(LayoutObject* handle, const char* pane, int32_t value);
    void FillClearTime();
    // Fills the item rows; the sum of their points.
    int32_t FillItemRows(int32_t column);
    void AdvanceAll();

    int32_t m_state = kHidden;
    int32_t m_itemPoints = 0;
    int32_t m_totalScore = 0;
    int32_t m_rank = 0;
    LayoutObject m_main;
    LayoutObject m_rows[kItemRows];
    LayoutObject m_title;
    LayoutObject m_caption;
};

// The result layout, or null while kind 34 is not loaded.
LayoutResult* GetResult();

}  // namespace Layout
