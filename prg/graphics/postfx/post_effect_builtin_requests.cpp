#include "graphics/postfx/post_effect_builtin_requests.h"

#include <cstring>

#include "graphics/game_graphics_services.h"
#include "graphics/postfx/post_effect_manager.h"
#include "graphics/postfx/post_effect_param_container.h"
#include "graphics/postfx/post_effect_param_sets.h"

namespace Graphics::PostEffect {
namespace {

constexpr int32_t kDefaultPriority = 8;
constexpr int32_t kPhotoDofPriority = 6;

struct NoiseState {
    bool ghostPresent = false;
    bool finderRaised = false;
    bool firstEvaluation = true;
    bool suspended = false;
    bool wasSuspended = false;
    int32_t word = 0;
};
NoiseState g_noise;

constexpr float kBuiltInDof[3] = {18.4f, 0.081f, 0.6f};
struct DofState {
    float defaults[3] = {kBuiltInDof[0], kBuiltInDof[1], kBuiltInDof[2]};
    float current[3] = {kBuiltInDof[0], kBuiltInDof[1], kBuiltInDof[2]};
    bool option = true;
    bool suppressed = false;
    bool loaded = false;
};
DofState g_dofState;

float g_finderRange[4] = {50.0f, 670.0f, 700.0f, 0.0f};
bool g_finderHighlightForced = false;

bool PostDof(const float values[3], bool enabled, int32_t priority)
{
    DofParams set{values[0], values[1], values[2], enabled ? 1 : 0};
    uint8_t block[kParamBlockBytes] = {};
    std::memcpy(block, &set, sizeof set);
    return RequestParams(kCategoryDepthOfField, block, priority, 0.0f);
}

}  // namespace

void EvaluateNoiseState()
{
    g_noise.word = (IsFinderRaised() ? 2 : 0) + (IsGhostOnStage() ? 1 : 0);
}

void RepostNoiseState()
{
    Request(kCategoryNoise, g_noise.word, kDefaultPriority, (g_noise.word & 1) != 0 ? 60.0f : 120.0f);
}

void RepostNoiseStateImmediate()
{
    Request(kCategoryNoise, g_noise.word, kDefaultPriority, 0.0f);
}

void ResetNoiseState()
{
    g_noise.ghostPresent = g_noise.finderRaised = g_noise.suspended = g_noise.wasSuspended = false;
    g_noise.firstEvaluation = true;
    // The posted state goes with the flags: a repost before the next
    // evaluation would otherwise bring back the ghost or the Finder of before.
    g_noise.word = 0;
}

void SetNoiseStateSuspended(bool suspended)
{
    g_noise.suspended = suspended;
}

void UpdateNoiseState()
{
    bool changed = false;
    if (g_noise.suspended != g_noise.wasSuspended) {
        g_noise.wasSuspended = g_noise.suspended;
        if (g_noise.suspended)
            return;
        g_noise.ghostPresent = g_noise.finderRaised = false;
        g_noise.firstEvaluation = true;
        changed = true;
    }
    if (g_noise.suspended)
        return;
    const bool present = IsGhostOnStage();
    const bool raised = IsFinderRaised();
    if (raised != g_noise.finderRaised) {
        g_noise.finderRaised = raised;
        changed = true;
    }
    if (present == g_noise.ghostPresent && !changed && !g_noise.firstEvaluation)
        return;
    g_noise.firstEvaluation = false;
    g_noise.ghostPresent = present;
    g_noise.word = 2 * int32_t(raised) + int32_t(present);
    Request(kCategoryNoise, g_noise.word, kDefaultPriority, changed ? 0.0f : present ? 60.0f : 120.0f);
}

void LoadDefaultDepthOfField()
{
    const PostEffectParamContainer* container = PostEffectParamContainer::GetInstance();
    // A file without a set gives the built-in values, not an earlier file's.
    std::memcpy(g_dofState.defaults, kBuiltInDof, sizeof g_dofState.defaults);
    if (container->GetCount(kPsfDof) != 0)
        if (const uint8_t* set = container->GetSet(kPsfDof, 0))
            std::memcpy(g_dofState.defaults, set, sizeof g_dofState.defaults);
    std::memcpy(g_dofState.current, g_dofState.defaults, sizeof g_dofState.current);
    g_dofState.suppressed = false;
    g_dofState.option = IsDepthOfFieldOptionOn();
}

void RequestDefaultDepthOfField()
{
    if (!g_dofState.loaded) {
        LoadDefaultDepthOfField();
        g_dofState.loaded = true;
    }
    const bool enabled =
        g_dofState.option && !g_dofState.suppressed && SceneAllowsDepthOfField() && g_dofState.current[1] > 0.0f;
    PostDof(g_dofState.current, enabled, kDefaultPriority);
}

void SetDepthOfFieldOption(bool on)
{
    g_dofState.option = on;
}

void SetDepthOfFieldSuppressed(bool suppressed)
{
    g_dofState.suppressed = suppressed;
}

bool IsDepthOfFieldSuppressed()
{
    return g_dofState.suppressed;
}

void RestoreDepthOfField()
{
    std::memcpy(g_dofState.current, g_dofState.defaults, sizeof g_dofState.current);
}

void SetCurrentDepthOfField(float eyeToTarget, float aperture, float weightRate)
{
    g_dofState.current[0] = eyeToTarget;
    g_dofState.current[1] = aperture;
    g_dofState.current[2] = weightRate;
}

bool RequestDepthOfField(float eyeToTarget, float aperture, float weightRate)
{
    const float values[3] = {eyeToTarget, aperture, weightRate};
    return PostDof(values, true, kPhotoDofPriority);
}

bool CancelDepthOfField()
{
    return Cancel(kCategoryDepthOfField, kPhotoDofPriority);
}

void SetFinderGhostRange(float nearDistance)
{
    SetFinderGhostRangeValues(50.0f, nearDistance, nearDistance + 30.0f);
}

void SetFinderGhostRangeValues(float a, float b, float c)
{
    g_finderRange[0] = a;
    g_finderRange[1] = b;
    g_finderRange[2] = c;
    g_finderRange[3] = 0.0f;
}

void SetFinderGhostHighlightForced(bool forced)
{
    g_finderHighlightForced = forced;
}

const float* GetFinderGhostRange()
{
    return g_finderRange;
}

void UpdateFinderGhostHighlight()
{
    if (!IsFinderRaised() && !g_finderHighlightForced)
        return;
    uint8_t block[kParamBlockBytes] = {};
    std::memcpy(block + 48, g_finderRange, sizeof g_finderRange);
    CallOverride(kCategoryGhost, block);
}

}  // namespace Graphics::PostEffect
