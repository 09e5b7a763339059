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

}  // namespace Graphics::PostEffect
