// The rules a buffer or texture description must follow before anything is
// allocated. Each answers kOk or kErrorInvalidArg.
#pragma once
#include <cstdint>

#include "host/gpu/resource/resource.h"

namespace host::gpu {

// Usage, CPU access and bind rules shared by every resource.
Result ValidateUsage(const ResourceShape& shape, bool hasInitialData);
Result ValidateBufferShape(const ResourceShape& shape);
// `maxSampleCount` is the device's largest multisample count.
Result ValidateTextureShape(const ResourceShape& shape, uint32_t maxSampleCount);
// Every subresource of the shape needs a pointer and pitches that hold a row
// (a depth slice for volumes).
Result ValidateInitialData(const ResourceShape& shape, const SubresourceData* initialData);

}  // namespace host::gpu
