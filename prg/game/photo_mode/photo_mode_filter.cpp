#include "game/photo_mode/photo_mode_filter.h"

#include "game/photo_mode/phenomenon/ghost_phenomenon.h"
#include "game/photo_mode/photo_mode_filter_effects.h"
#include "graphics/postfx/post_effect_builtin_requests.h"
#include "graphics/postfx/post_effect_category_requests.h"
#include "layout/photo/photo_mode_camera_effect_layout.h"

namespace Game::PhotoMode {

// The filter keeps the overlay kinds in its header so it need not include the
// layout; they must stay those of the overlay layout.
static_assert(PhotoModeFilter::kFirstOverlayKind == Layout::PhotoModeCameraEffectLayout::kFirstKind);
static_assert(PhotoModeFilter::kFirstOverlayKind + PhotoModeFilter::kOverlayCount - 1 ==
              Layout::PhotoModeCameraEffectLayout::kLastKind);

namespace {

constexpr float kSharpDistances[PhotoModeFilter::kIndexCount] = {
    15.0f, 17.5f, 20.0f, 25.0f,  30.0f,  35.0f,  40.0f,  50.0f,  60.0f,   70.0f,   80.0f,
    90.0f, 110.0f, 150.0f, 225.0f, 300.0f, 400.0f, 650.0f, 800.0f, 1000.0f, 1500.0f};
constexpr float kBlurValues[PhotoModeFilter::kIndexCount] = {
    2.4f, 2.1f, 1.85f, 1.6f,   1.4f, 1.15f,  0.9f, 0.7f, 0.5f,  0.4f, 0.36f,
    0.3f, 0.27f, 0.25f, 0.225f, 0.2f, 0.175f, 0.15f, 0.1f, 0.05f, 0.025f};
// The third value of every photo-mode depth of field.
constexpr float kDepthOfFieldWeight = 0.5f;

// What a kind shows: its overlay (-1 none) and the tag animation played on
// it (null none).
struct KindOverlay {
    int32_t overlay;
    const char* tag;
};
constexpr KindOverlay kKindOverlays[PhotoModeFilter::kLastKind + 1] = {
    {-1, nullptr}, {-1, nullptr},        {0, nullptr},         {1, nullptr},      {2, "Tag_blue"},
    {2, "Tag_green"}, {2, "Tag_red"},    {3, "Tag_blur_min"},  {3, "Tag_blur_max"}, {4, nullptr},
    {5, "Tag_sepia"}, {6, nullptr},      {7, nullptr},         {-1, nullptr},     {-1, nullptr},
    {-1, nullptr},    {-1, nullptr},
};
// Each overlay is held at the end of its entry animation while photo mode runs.
constexpr const char* kOverlayHoldAnimation = "Tag_IN";
constexpr float kOverlayHoldPosition = 1.0f;

bool IsIndex(int32_t index) { return index >= 0 && index < PhotoModeFilter::kIndexCount; }

}  // namespace

float GetSharpDistance(int32_t index) { return IsIndex(index) ? kSharpDistances[index] : 0.0f; }

float GetBlurValue(int32_t index) { return IsIndex(index) ? kBlurValues[index] : 0.0f; }

void PhotoModeFilter::Initialize(GhostPhenomenon* phenomenon)
{
    for (int32_t k = 0; k < kOverlayCount; ++k)
        m_overlays[k] = Layout::GetPhotoModeCameraEffect(kFirstOverlayKind + k);
    m_phenomenon = phenomenon;
    for (Layout::PhotoModeCameraEffectLayout* overlay : m_overlays)
        if (overlay != nullptr)
            overlay->Seek(kOverlayHoldAnimation, kOverlayHoldPosition);
    ClearTags();
    m_kind = 0;
    m_depthOfFieldOff = 0;
    m_blurIndex = kDefaultIndex;
    m_distanceIndex = kDefaultIndex;
    // The noise category's own request: the current ghost-vision mode.
    Graphics::PostEffect::RepostNoiseState();
}

void PhotoModeFilter::SetFilterTags(int32_t kind)
{
    if (kind < 0 || kind > kLastKind)
        return;
    StopFilterRequests(m_kind);
    m_kind = kind;
    StartFilterRequests(kind);
    ClearTags();
    const KindOverlay& shown = kKindOverlays[kind];
    if (Layout::PhotoModeCameraEffectLayout* overlay = GetOverlay(shown.overlay)) {
        overlay->visibleFlag = true;
        if (shown.tag != nullptr)
            overlay->Play(shown.tag);
    }
    if (m_phenomenon != nullptr)
        m_phenomenon->SetActive(kind == kPhenomenonKind);
}

void PhotoModeFilter::ApplyDepthOfField()
{
    if (m_depthOfFieldOff != 0)
        return;
    // The menu keeps both indices in 0-20; one from elsewhere sends nothing
    // instead of reading past the tables.
    if (!IsIndex(m_distanceIndex) || !IsIndex(m_blurIndex))
        return;
    Graphics::PostEffect::RequestDepthOfField(kSharpDistances[m_distanceIndex], kBlurValues[m_blurIndex],
                                              kDepthOfFieldWeight);
}

void PhotoModeFilter::CancelDepthOfField() { Graphics::PostEffect::CancelDepthOfField(); }

void PhotoModeFilter::CancelEffects() { StopFilterRequests(m_kind); }

void PhotoModeFilter::Refresh() { RenewFilterColour(m_kind); }

void PhotoModeFilter::Reset()
{
    ClearTags();
    CancelDepthOfField();
    for (Layout::PhotoModeCameraEffectLayout* overlay : m_overlays)
        if (overlay != nullptr)
            overlay->Cleanup();
    m_blurIndex = kDefaultIndex;
    m_distanceIndex = kDefaultIndex;
    for (Layout::PhotoModeCameraEffectLayout*& overlay : m_overlays)
        overlay = nullptr;
    m_kind = 0;
    m_depthOfFieldOff = 0;
    Graphics::PostEffect::RepostNoiseState();
    Graphics::PostEffect::CancelColorCorrect(kFilterPriority);
    Graphics::PostEffect::CancelDamageEffect(kFilterPriority);
}

void PhotoModeFilter::SetEffect(int32_t kind, bool on)
{
    if (on)
        StartFilterRequests(kind);
    else
        StopFilterRequests(kind);
}

void PhotoModeFilter::ClearTags()
{
    for (Layout::PhotoModeCameraEffectLayout* overlay : m_overlays)
        if (overlay != nullptr)
            overlay->visibleFlag = false;
}

}  // namespace Game::PhotoMode
