// Fuzzes vertex element descriptors as model files carry them: the input is
// a run of 8-byte descriptors (a trailing partial one is dropped). The device
// must refuse exactly the sets that do not validate; every accepted format
// keeps its streams inside the vertex-buffer slots and few enough for its
// layout table, hashes equal bytes equally and is shared when asked again.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "fuzz_check.h"
#include "host/gpu/context/context.h"
#include "host/gpu/device.h"
#include "qmgl/core/engine_context.h"
#include "qmgl/device/graphics_device.h"
#include "qmgl/device/buffer/vertex_format.h"

namespace {

using fuzz::Check;

// More descriptors than a format may hold, so the count limit is fuzzed too.
constexpr uint32_t kMaxFuzzedElements = 40;

qmgl::CGraphicsDevice* VertexFormatDevice()
{
    static qmgl::CGraphicsDevice* device = [] {
        static uint8_t block[4 << 20];
        qmgl::S_ENGINE_CONTEXT_PARAM params;
        params.fileSystem.flags = 0;
        qmgl::CEngineContext::Create(block, sizeof(block), &params);
        return qmgl::CGraphicsDevice::GetOrCreate(nullptr, nullptr);
    }();
    return device;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    qmgl::CGraphicsDevice* device = VertexFormatDevice();
    Check(device != nullptr);
    const size_t whole = size / sizeof(qmgl::S_VERTEX_ELEMENT);
    const auto count = static_cast<uint32_t>(whole < kMaxFuzzedElements ? whole : kMaxFuzzedElements);
    std::vector<qmgl::S_VERTEX_ELEMENT> elements(count);
    if (count > 0)
        std::memcpy(elements.data(), data, count * sizeof(qmgl::S_VERTEX_ELEMENT));

    const bool valid = qmgl::ValidateVertexElements(elements.data(), count);
    qmgl::CVertexFormat* format = device->AcquireVertexFormat(elements.data(), count);
    Check((format != nullptr) == valid);
    if (format == nullptr)
        return 0;
    Check(format->GetElementCount() == count);
    Check(format->GetDistinctStreamCount() <= qmgl::kMaxDistinctStreams);
    for (uint32_t index = 0; index < format->GetDistinctStreamCount(); ++index)
        Check(format->GetDistinctStream(index) < qmgl::kMaxVertexStreams);
    for (const qmgl::S_VERTEX_ELEMENT& element : elements)
        Check(qmgl::GetVertexElementFormat(element.type) != host::gpu::Format::Unknown || element.type >= 15);
    Check(format->GetHash() == qmgl::CVertexFormat::ComputeHash(elements.data(), count));
    qmgl::CVertexFormat* again = device->AcquireVertexFormat(elements.data(), count);
    Check(again == format);
    again->ReleaseReference();
    format->ReleaseReference();
    return 0;
}
