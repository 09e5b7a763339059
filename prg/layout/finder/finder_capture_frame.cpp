#include "layout/finder/finder_capture_frame.h"

#include "layout/resource/layout_data_resource.h"
#include "layout/object/layout_panes.h"
#include "qmgl/scl/layout.h"

namespace Layout {
namespace {

// The capture level of a special shot.
constexpr int32_t kSpecialShotLevel = 3;
// From this level on a full charge makes the centre circle glow.
constexpr int32_t kChargedLevel = 2;
// The frame of "morrow_shoot_start" a reset shows.
constexpr int32_t kSpecialRestFrame = 20;

}  // namespace

FinderCaptureFrame::FinderCaptureFrame(LayoutInstance* instance) : LayoutParts(instance)
{
    FinderCaptureFrame::Setup();
}

FinderCaptureFrame::~FinderCaptureFrame()
{
    for (LayoutObject* handle : {&m_sign, &m_charge, &m_chargeEffect, &m_special})
        handle->Clear();
}

void FinderCaptureFrame::Setup()
{
    SetRootPane(FindLayoutPane(GetLayoutInstance(), "capture_frame_all"));
    for (LayoutObject* handle : {&m_sign, &m_charge, &m_chargeEffect, &m_special})
        SetupFinderHandle(handle, GetLayoutInstance());
}

void FinderCaptureFrame::Reset()
{
    m_shownLevel = 0;
    m_signShown = false;
    m_specialShown = false;
    StopFinderHandle(&m_sign);
    m_sign.SetAnimationFrameByName("capture_sign", 0);
    StopFinderHandle(&m_special);
    m_special.SetAnimationFrameByName("morrow_shoot_start", kSpecialRestFrame);
}

void FinderCaptureFrame::Update(FinderHudState state)
{
    // Any difference, NaN included.
    if (!(state.charge == m_lastCharge)) {
        m_lastCharge = state.charge;
        m_charge.SeekAnimation("frame_charge", state.charge);
        m_chargeFull = state.charge >= 1.0f;
        if (m_chargeFull)
            RestartFinderAnimation(&m_chargeEffect, "frame_charge_eff", true);
    }
    if (state.grade != m_shownLevel) {
        m_shownLevel = state.grade;
        const bool sign = state.grade != 0;
        if (sign != m_signShown) {
            m_signShown = sign;
            RestartFinderAnimation(&m_sign, "capture_sign", sign);
        }
        const bool special = state.grade == kSpecialShotLevel && m_chargeFull;
        if (special != m_specialShown) {
            m_specialShown = special;
            RestartFinderAnimation(&m_special, "morrow_shoot_start", special);
        }
    }
    // The effect repeats for as long as the special stays shown.
    if (m_specialShown && !m_special.IsAnimationPlaying())
        RestartFinderAnimation(&m_special, "morrow_shoot_effect", true);
}

FinderCenterCircle::FinderCenterCircle(LayoutInstance* instance) : LayoutFinderParts(instance)
{
    FinderCenterCircle::Setup();
}

FinderCenterCircle::~FinderCenterCircle()
{
    m_alpha.Clear();
    m_effect.Clear();
}

void FinderCenterCircle::Setup()
{
    SetRootPane(FindLayoutPane(GetLayoutInstance(), "center_circle_all"));
    SetupFinderHandle(&m_alpha, GetLayoutInstance());
    SetupFinderHandle(&m_effect, GetLayoutInstance());
}

void FinderCenterCircle::Reset()
{
    m_effectShown = false;
    m_targetShown = false;
    m_effect.SeekAnimation("center_circle_effect", 0.0f);
    m_alpha.SeekAnimation("center_circle_alpha", 0.0f);
}

void FinderCenterCircle::Update(FinderHudState state)
{
    const bool target = state.targetAimed != 0;
    if (target != m_targetShown) {
        m_targetShown = target;
        RestartFinderAnimation(&m_alpha, "center_circle_alpha", target);
    }
    const bool effect = (state.grade >= kChargedLevel && state.charge >= 1.0f) || state.candidatePresent != 0;
    if (effect != m_effectShown) {
        m_effectShown = effect;
        RestartFinderAnimation(&m_effect, "center_circle_effect", effect);
    }
}

}  // namespace Layout
