// Fuzzes the effect instance loaders: the whole input is one instance record
// (matrix, timing block, object count, objects). The image loader may read
// nothing past the input's end, and a loaded instance must run its timing,
// latches and messages; both loaders must give every block back on release.
#include <cstdint>
#include <cstdlib>

#include "fuzz_check.h"
#include "effect_fuzz_object.h"
#include "qmgl/core/file/stream/byte_array_input_stream.h"
#include "qmgl/core/memory_allocator.h"
#include "qmgl/effect/effect_instance.h"

namespace {

using fuzz::Check;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    qmgl::IMemoryAllocator* allocator = fuzzsupport::EffectFuzzAllocator();
    Check(allocator != nullptr);
    const int32_t before = allocator->GetAllocationCount();
    {
        qmgl::CEffectInstance instance;
        const uint8_t* end = instance.LoadFromImage(data, data + size, allocator, nullptr);
        Check(end == nullptr || (end >= data + 84 && end <= data + size));
        Check(instance.GetObjectCount() <= qmgl::kEffectInstanceMaxObjects);
        if (end != nullptr) {
            instance.Update(1.0f);
            instance.LatchMode();
            instance.LatchDrawMode();
            (void)instance.IsFinished();
            qmgl::S_EFFECT_MESSAGE_CELL cell{};
            instance.SendMessage(0x00000001, &cell, nullptr);
            instance.SendMessage(0xFFFF8000, &cell, nullptr);
            instance.SendMessage(0x00058000, &cell, nullptr);
            Math::Matrix44 inverse;
            instance.GetInverseMatrix(0, &inverse);
        }
    }
    {
        qmgl::CByteArrayInputStream stream;
        stream.Open(data, 0, size);
        qmgl::CEffectInstance instance;
        if (instance.LoadFromStream(&stream, allocator, nullptr))
            instance.Update(0.5f);
    }
    Check(allocator->GetAllocationCount() == before);
    return 0;
}
