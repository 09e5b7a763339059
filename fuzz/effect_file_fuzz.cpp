// Fuzzes the effect file loader and the checks the handle builders make:
// the whole input is the file. A file that loads and passes the layout check
// has every instance built from its image (and the file again from a
// stream), run through its timing and fan-outs, and released; every block
// must be given back.
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "fuzz_check.h"
#include "effect_fuzz_object.h"
#include "qmgl/core/file/stream/byte_array_input_stream.h"
#include "qmgl/core/memory_allocator.h"
#include "qmgl/effect/effect_file.h"
#include "qmgl/effect/effect_instance.h"

namespace {

using fuzz::Check;

void Exercise(qmgl::CEffectInstance& instance)
{
    instance.Rewind();
    instance.Start();
    for (int i = 0; i < 3; ++i)
        instance.Update(0.5f);
    instance.LatchMode();
    instance.LatchDrawMode();
    (void)instance.IsFinished();
    (void)instance.IsDrawFinished();
    (void)instance.CollectType10(nullptr, nullptr, 0);
    qmgl::S_EFFECT_MESSAGE_CELL cell{};
    instance.SendMessage(0xFFFF8001, &cell, nullptr);
    instance.SendEmitterCommand10(0, 0);
}

// Builds the instances the way the handle does from an image.
void BuildFromImage(const uint8_t* image, uint64_t bytes, qmgl::IMemoryAllocator* allocator)
{
    if (!qmgl::CheckEffectFileLayout(image, bytes))
        return;
    qmgl::S_EFFECT_FILE_HEADER header;
    std::memcpy(&header, image, sizeof(header));
    const uint8_t* end = image + header.size;
    for (uint32_t i = 0; i < header.count && i < 64; ++i) {
        uint32_t offset = 0;
        std::memcpy(&offset, image + 20 + 4 * uint64_t{i}, 4);
        qmgl::CEffectInstance instance;
        const uint8_t* cursor = instance.LoadFromImage(image + offset, end, allocator, nullptr);
        Check(cursor == nullptr || (cursor > image + offset && cursor <= end));
        if (cursor != nullptr)
            Exercise(instance);
        qmgl::CEffectInstance copy;
        if (copy.CopyFrom(instance, allocator, nullptr))
            Check(copy.GetObjectCount() == instance.GetObjectCount());
    }
}

// Builds the instances the way the handle does from a stream.
void BuildFromStream(const uint8_t* data, size_t size, qmgl::IMemoryAllocator* allocator)
{
    qmgl::CByteArrayInputStream stream;
    stream.Open(data, 0, size);
    qmgl::S_EFFECT_FILE_HEADER header;
    uint32_t first = 0;
    if (stream.Read(&header, 0, sizeof(header)) != sizeof(header) || !qmgl::CheckEffectFileHeader(header) ||
        stream.Read(&first, 0, 4) != 4 || !qmgl::CheckInstanceOffset(header, first) ||
        stream.Skip(first - 24) != first - 24)
        return;
    for (uint32_t i = 0; i < header.count && i < 64; ++i) {
        qmgl::CEffectInstance instance;
        if (!instance.LoadFromStream(&stream, allocator, nullptr))
            return;
        Exercise(instance);
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    qmgl::IMemoryAllocator* allocator = fuzzsupport::EffectFuzzAllocator();
    Check(allocator != nullptr);
    const int32_t before = allocator->GetAllocationCount();
    qmgl::CByteArrayInputStream stream;
    stream.Open(data, 0, size);
    qmgl::CEffectFile* file = qmgl::LoadEffectFile(&stream, allocator);
    if (file != nullptr) {
        Check(file->GetImageSize() >= 20 && file->GetImageSize() <= size);
        Check(std::memcmp(file->GetImage(), data, file->GetImageSize()) == 0);
        BuildFromImage(file->GetImage(), file->GetImageSize(), allocator);
        file->ReleaseReference();
    }
    BuildFromStream(data, size, allocator);
    Check(allocator->GetAllocationCount() == before);
    return 0;
}
