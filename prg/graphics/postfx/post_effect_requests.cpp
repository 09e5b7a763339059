#include "graphics/postfx/post_effect_requests.h"

#include <cstring>

namespace Graphics::PostEffect {
namespace {

std::vector<ParamsRequest>& RequestLog()
{
    static std::vector<ParamsRequest> log;
    return log;
}

bool g_postEffectCameraFlag = false;

std::vector<EffectRequest>& EffectRequestLog()
{
    static std::vector<EffectRequest> log;
    return log;
}

std::vector<CancelRequest>& CancelLog()
{
    static std::vector<CancelRequest> log;
    return log;
}

ResetCounts g_postEffectResets;

std::vector<VectorRequest>& VectorRequestLog()
{
    static std::vector<VectorRequest> log;
    return log;
}

DepthOfField g_depthOfField;
// The depth-of-field's second distance lies this far behind the first; the
// third value is fixed.
constexpr float kDepthOfFieldSpan = 30.0f;
constexpr float kDepthOfFieldBlur = 50.0f;

}  // namespace

bool RequestWithVector(int32_t category, int32_t id, const float vector[4], int32_t priority, float value)
{
    VectorRequest request;
    request.category = category;
    request.id = id;
    if (vector != nullptr)
        std::memcpy(request.vector, vector, sizeof request.vector);
    request.priority = priority;
    request.value = value;
    VectorRequestLog().push_back(request);
    return true;
}

std::vector<VectorRequest> TakeVectorRequestLog()
{
    std::vector<VectorRequest> taken;
    taken.swap(VectorRequestLog());
    return taken;
}

void SetDepthOfField(float distance)
{
    g_depthOfField.values[0] = distance;
    g_depthOfField.values[1] = distance + kDepthOfFieldSpan;
    g_depthOfField.values[2] = kDepthOfFieldBlur;
    g_depthOfField.values[3] = 0.0f;
}

DepthOfField GetDepthOfField()
{
    return g_depthOfField;
}

bool RequestParams(int32_t category, const void* block, int32_t priority, float value)
{
    ParamsRequest request;
    request.category = category;
    if (block != nullptr)
        std::memcpy(request.block, block, sizeof request.block);
    request.priority = priority;
    request.value = value;
    RequestLog().push_back(request);
    return true;
}

std::vector<ParamsRequest> TakeParamsRequestLog()
{
    std::vector<ParamsRequest> taken;
    taken.swap(RequestLog());
    return taken;
}

void SetCameraFlag(bool on)
{
    g_postEffectCameraFlag = on;
}

bool GetCameraFlag()
{
    return g_postEffectCameraFlag;
}

bool Request(int32_t category, int32_t id, uint64_t owner, int32_t priority, float value)
{
    EffectRequestLog().push_back(EffectRequest{category, id, owner, priority, value});
    return true;
}

std::vector<EffectRequest> TakeRequestLog()
{
    std::vector<EffectRequest> taken;
    taken.swap(EffectRequestLog());
    return taken;
}

bool Cancel(int32_t category, int32_t priority)
{
    CancelLog().push_back(CancelRequest{category, priority});
    return true;
}

std::vector<CancelRequest> TakeCancelLog()
{
    std::vector<CancelRequest> taken;
    taken.swap(CancelLog());
    return taken;
}

void ResetOverrides()
{
    ++g_postEffectResets.resetOverrides;
}

void RestoreDefaults()
{
    ++g_postEffectResets.restoreDefaults;
}

ResetCounts TakeResetCounts()
{
    const ResetCounts taken = g_postEffectResets;
    g_postEffectResets = ResetCounts{};
    return taken;
}

}  // namespace Graphics::PostEffect

namespace Graphics {

namespace {

bool g_ghostPassEnabled = true;

}  // namespace

bool IsGhostPassEnabled()
{
    return g_ghostPassEnabled;
}

void SetGhostPassEnabled(bool enabled)
{
    g_ghostPassEnabled = enabled;
}

namespace {
int32_t g_lastGhostSlot = 0;
}  // namespace

int32_t FindGhostSlot(const void*)
{
    return 0;
}

void ApplyGhostSlot(const void*, int32_t slot)
{
    g_lastGhostSlot = slot;
}

int32_t GetLastAppliedGhostSlot()
{
    return g_lastGhostSlot;
}

}  // namespace Graphics
