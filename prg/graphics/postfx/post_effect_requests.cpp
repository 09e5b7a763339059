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

}  // namespace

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
