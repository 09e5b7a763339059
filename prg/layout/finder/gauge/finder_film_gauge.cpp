#include "layout/finder/gauge/finder_film_gauge.h"

#include <cstdio>

#include "layout/services/finder_customize_view.h"
#include "layout/finder/pane_search.h"
#include "layout/resource/layout_data_resource.h"
#include "qmgl/scl/layout.h"
#include "qmgl/scl/pane/pane.h"

namespace Layout {
namespace {

constexpr int32_t kFilmKinds = 5;
// Type and picture textures by film index; film 0 is the unlimited film.
constexpr const char* kFilmTypeTextures[kFilmKinds] = {"film_type07", "film_type14", "film_type61", "film_type90",
                                                       "film_type_z"};
constexpr const char* kFilmImageTextures[kFilmKinds] = {"film_img07", "film_img14", "film_img61", "film_img90",
                                                        "film_img_z"};
// The tens place of the unlimited film.
constexpr const char* kUnlimitedTens = "film_num_mgn";
// At or below this many shots left the alert runs.
constexpr int32_t kFilmAlertCount = 5;
// "film_no_film_loop" runs at half speed.
constexpr float kNoFilmSpeed = 0.5f;
constexpr int32_t kFilmDigitBase = 10;
// Room for a formatted pane or texture name, terminator included.
constexpr int32_t kFilmNameSize = 64;

// `prefix` + `name` into `out`; false when it does not fit.
bool FilmPaneName(char (&out)[kFilmNameSize], const char* prefix, const char* name)
{
    const int written = std::snprintf(out, sizeof(out), "%s%s", prefix, name);
    return written >= 0 && written < kFilmNameSize;
}

}  // namespace

FinderFilmGauge::FinderFilmGauge(LayoutInstance* instance) : LayoutParts(instance)
{
    RefreshValues();
    if (GetFinderMissionKind() != kFinderHideMissionKind)
        Bind();
}

FinderFilmGauge::~FinderFilmGauge()
{
    m_chargeHandle.Clear();
    m_dataHandle.Clear();
}

void FinderFilmGauge::Setup()
{
    if (GetFinderMissionKind() != kFinderHideMissionKind)
        Bind();
}

void FinderFilmGauge::Bind()
{
    m_filmState = kStateReady;
    qmgl::scl::CPane* root = FindLayoutPane(GetLayoutInstance(), "film_gauge_all");
    SetRootPane(root);
    m_body = FindChildPane(root, "film_body");
    SetupFinderHandle(&m_chargeHandle, GetLayoutInstance());
    SetupFinderHandle(&m_dataHandle, GetLayoutInstance());
    WriteFilmPanes("");
}

bool FinderFilmGauge::RefreshValues()
{
    const FinderCustomizeView* customize = GetFinderCustomizeView();
    const int32_t index = customize->GetEquippedFilm();
    const int32_t count = customize->HasFilmLeft();
    const bool changed = index != m_filmIndex || count != m_filmCount;
    m_filmIndex = index;
    m_filmCount = count;
    m_unlimited = index == 0;
    return changed;
}

void FinderFilmGauge::WriteFilmPanes(const char* prefix)
{
    char pane[kFilmNameSize];
    if (m_filmIndex >= 0 && m_filmIndex < kFilmKinds) {
        if (FilmPaneName(pane, prefix, "film_type"))
            m_dataHandle.SetPaneTexture(pane, kFilmTypeTextures[m_filmIndex], 0);
        if (FilmPaneName(pane, prefix, "film_img"))
            m_dataHandle.SetPaneTexture(pane, kFilmImageTextures[m_filmIndex], 0);
    }
    char ones[kFilmNameSize];
    char tens[kFilmNameSize];
    if (FilmPaneName(ones, prefix, "film_num_01") && FilmPaneName(tens, prefix, "film_num_10")) {
        m_dataHandle.SetPaneVisible(ones, !m_unlimited);
        m_dataHandle.SetPaneVisible(tens, true);
        char digit[kFilmNameSize];
        std::snprintf(digit, sizeof(digit), "film_num%d", m_filmCount % kFilmDigitBase);
        m_dataHandle.SetPaneTexture(ones, digit, 0);
        if (m_unlimited) {
            m_dataHandle.SetPaneTexture(tens, kUnlimitedTens, 0);
        } else {
            std::snprintf(digit, sizeof(digit), "film_num%d", m_filmCount / kFilmDigitBase);
            m_dataHandle.SetPaneTexture(tens, digit, 0);
        }
    }
    if (prefix[0] == '\0')
        m_filmState = kStateWaitTextures;
}

void FinderFilmGauge::RefreshAlert()
{
    m_dataHandle.StopAnimation();
    if (m_unlimited || m_filmCount > kFilmAlertCount) {
        m_dataHandle.SeekAnimation("film_change_R", 0.0f);
        return;
    }
    if (m_filmCount > 0) {
        m_dataHandle.PlayAnimation("film_alert_loop", 1.0f, true);
        m_dataHandle.SetPaneVisible("film_data_next", false);
    } else {
        m_dataHandle.PlayAnimation("film_no_film_loop", kNoFilmSpeed, true);
        m_dataHandle.SetPaneVisible("film_data_next", false);
        if (m_body != nullptr)
            m_body->SetScale(1.0f, 1.0f);
    }
}

void FinderFilmGauge::Change(const char* animation)
{
    m_dataHandle.SetPaneVisible("film_data_next", true);
    m_dataHandle.PlayAnimation(animation, 1.0f, true);
    RefreshValues();
    WriteFilmPanes("next_");
}

void FinderFilmGauge::ChangeRight() { Change("film_change_R"); }
void FinderFilmGauge::ChangeLeft() { Change("film_change_L"); }

void FinderFilmGauge::Update(FinderHudState state)
{
    // Any difference, NaN included.
    if (m_filmCount > 0 && !(state.charge == m_lastCharge)) {
        m_lastCharge = state.charge;
        if (m_body != nullptr)
            m_body->SetScale(state.charge, 1.0f);
        if (state.charge >= 1.0f)
            m_chargeHandle.PlayAnimation("film_gauge_eff", 1.0f, true);
    }
    const qmgl::scl::CLayout* layout = GetLayoutInstance() != nullptr ? GetLayoutInstance()->GetLayout() : nullptr;
    const bool bound = layout != nullptr && layout->AreResourcesBound();
    switch (m_filmState) {
    case kStateReady:
        if (state.nextFilm != 0) {
            ChangeRight();
            m_filmState = kStateChanging;
        } else if (state.previousFilm != 0) {
            ChangeLeft();
            m_filmState = kStateChanging;
        } else if (RefreshValues()) {
            WriteFilmPanes("");
        }
        break;
    case kStateWaitTextures:
        if (bound) {
            RefreshAlert();
            m_filmState = kStateReady;
        }
        break;
    case kStateChanging:
        if (!m_dataHandle.IsAnimationPlaying()) {
            m_dataHandle.SetPanePositionInt(0, 0, "film_data_current");
            WriteFilmPanes("");
            if (bound) {
                RefreshAlert();
                m_filmState = kStateReady;
            }
        }
        break;
    default:
        break;
    }
}

}  // namespace Layout
