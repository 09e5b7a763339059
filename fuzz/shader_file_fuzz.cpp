// Fuzzes the shader file reader: the whole input is the file, loaded with its
// program block in memory. Everything an accepted file offers is walked the
// way the shaders read it (pass entries, binding lists and their names, the
// accessory entries, the program tables), and releasing the file must give
// back every byte it took.
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "fuzz_check.h"
#include "qmgl/core/engine_context.h"
#include "qmgl/core/file/stream/byte_array_input_stream.h"
#include "qmgl/core/memory_allocator.h"
#include "qmgl/shader/shader_file.h"

namespace {

using fuzz::Check;

qmgl::IMemoryAllocator* ShaderFileAllocator()
{
    static qmgl::IMemoryAllocator* allocator = [] {
        static uint8_t block[16 << 20];
        qmgl::S_ENGINE_CONTEXT_PARAM params;
        params.fileSystem.flags = 0;
        qmgl::CEngineContext* context = qmgl::CEngineContext::Create(block, sizeof(block), &params);
        return context != nullptr ? context->GetAllocator() : nullptr;
    }();
    return allocator;
}

uint32_t Load32(const uint8_t* at)
{
    uint32_t value;
    std::memcpy(&value, at, sizeof(value));
    return value;
}

void ShaderFileWalk(const qmgl::CShaderFile& file)
{
    const uint8_t* image = file.GetImage();
    const qmgl::S_SHADER_FILE_HEADER& header = file.GetHeader();
    Check(file.GetName()[std::strlen(file.GetName())] == 0);
    const qmgl::S_SHADER_PASS* passes = file.GetPassEntries();
    for (uint64_t n = 0; n < file.GetPassEntryCount(); ++n) {
        const uint32_t list = passes[n].bindingList;
        if (list == 0)
            continue;
        uint16_t count;
        std::memcpy(&count, image + list, sizeof(count));
        for (uint32_t e = 0; e < count; ++e) {
            qmgl::S_PASS_BINDING_ENTRY entry;
            std::memcpy(&entry, image + list + 4 + 12 * e, sizeof(entry));
            Check(std::strlen(reinterpret_cast<const char*>(image + entry.nameOffset)) < file.GetImageSize());
        }
    }
    for (uint32_t n = 0; n < header.accessoryCount; ++n) {
        const uint64_t entry = header.accessoryTable + static_cast<uint64_t>(Load32(image + header.accessoryTable + 4 * n));
        const uint64_t attributes = Load32(image + entry + 8);
        (void)std::strlen(reinterpret_cast<const char*>(image + entry + 12 + 8 * attributes));
    }
    uint32_t first[qmgl::kShaderOptionDimensions] = {};
    (void)file.GetProgram(first);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    qmgl::IMemoryAllocator* allocator = ShaderFileAllocator();
    Check(allocator != nullptr);
    const int64_t used = allocator->GetUsedSize();
    qmgl::CByteArrayInputStream stream;
    stream.Open(data != nullptr ? data : reinterpret_cast<const uint8_t*>(""), 0, size);
    qmgl::CShaderFile* file = qmgl::LoadShaderFile(&stream, allocator, allocator);
    if (file != nullptr) {
        ShaderFileWalk(*file);
        file->ReleaseReference();
    }
    Check(allocator->GetUsedSize() == used);
    return 0;
}
