// Fuzzes the shader collection loader: the whole input is the collection
// stream, loaded without parameter sets. An answered draw context must keep
// its slots inside its table, and releasing it must give back every block
// the load took from its allocator.
#include <cstdint>
#include <cstdlib>

#include "fuzz_check.h"
#include "fuzz_shader_setup.h"
#include "qmgl/core/file/stream/byte_array_input_stream.h"
#include "qmgl/core/resource.h"
#include "qmgl/model/draw/draw_context.h"
#include "qmgl/shader/shader_collection.h"

namespace {

using fuzz::Check;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const fuzzsupport::ShaderSetup& setup = fuzzsupport::GetShaderSetup();
    Check(setup.context != nullptr);
    const int32_t before = setup.allocator->GetAllocationCount();
    qmgl::CByteArrayInputStream stream;
    stream.Open(data, 0, size);
    qmgl::CDrawContext* context = qmgl::LoadShaderCollection(&stream, setup.device, setup.allocator, 0, nullptr);
    if (context != nullptr) {
        Check(context->GetShader(-1) == nullptr && context->GetShader(qmgl::kDrawContextSlots) == nullptr);
        qmgl::CSafeResource::Release(context);
    }
    Check(setup.allocator->GetAllocationCount() == before);
    return 0;
}
