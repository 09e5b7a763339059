#include "host/gpu/call.h"

namespace host::gpu {

const char* CallName(Call call)
{
    static const char* const kNames[] = {
#define HOST_GPU_CALL_NAME(name) #name,
        HOST_GPU_CALLS(HOST_GPU_CALL_NAME)
#undef HOST_GPU_CALL_NAME
    };
    const auto index = static_cast<uint32_t>(call);
    return index < kCallCount ? kNames[index] : "?";
}

}  // namespace host::gpu
