// Fuzzes the value-table reader: the whole input is the stream. A table that
// loads must have every record's payload pointer inside its block.
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "fuzz_check.h"
#include "qmgl/core/engine_context.h"
#include "qmgl/core/file/stream/byte_array_input_stream.h"
#include "qmgl/core/memory_allocator.h"
#include "qmgl/effect/value_table.h"

namespace {

using fuzz::Check;

qmgl::IMemoryAllocator* ValueTableAllocator()
{
    static qmgl::IMemoryAllocator* allocator = [] {
        static uint8_t block[8 << 20];
        qmgl::S_ENGINE_CONTEXT_PARAM params;
        params.fileSystem.flags = 0;
        qmgl::CEngineContext* context = qmgl::CEngineContext::Create(block, sizeof(block), &params);
        return context != nullptr ? context->GetAllocator() : nullptr;
    }();
    return allocator;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    qmgl::IMemoryAllocator* allocator = ValueTableAllocator();
    Check(allocator != nullptr);
    const int32_t before = allocator->GetAllocationCount();
    qmgl::CByteArrayInputStream stream;
    stream.Open(data, 0, size);
    uint8_t* table = qmgl::LoadValueTable(&stream, allocator);
    if (table != nullptr) {
        uint32_t blockSize = 0;
        uint32_t count = 0;
        std::memcpy(&blockSize, table, 4);
        std::memcpy(&count, table + 12, 4);
        for (uint32_t i = 0; i < count; ++i) {
            const uint8_t* payload = nullptr;
            std::memcpy(&payload, table + 16 + 16 * uint64_t{i} + 8, sizeof(payload));
            Check(payload == nullptr || (payload >= table + 16 && payload < table + blockSize));
        }
        allocator->Free(table);
    }
    Check(allocator->GetAllocationCount() == before);
    return 0;
}
