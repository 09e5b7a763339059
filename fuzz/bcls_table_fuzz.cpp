// Fuzzes the MB table reader: the whole input is the BCLS blob, read once
// with names and once without. Every answered table must have its entries
// and names inside what it allocated (each name ends within the block, its
// index is found by name), and releasing it must give back every engine
// allocation and every stand-in object it made.
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "fuzz_check.h"
#include "fuzz_gpu_rig.h"
#include "qmgl/core/file/stream/byte_array_input_stream.h"
#include "qmgl/core/memory_allocator.h"
#include "qmgl/shader/classes/mb_table.h"

namespace {

using fuzz::Check;

void CheckTable(const qmgl::CMBTable& table)
{
    Check(table.GetEntryCount() > 0);
    Check(table.GetTexture() != nullptr);
    Check(table.GetEntry(-1) == nullptr && table.GetEntry(table.GetEntryCount()) == nullptr);
    uint64_t sum = 0;
    for (int32_t i = 0; i < table.GetEntryCount(); ++i) {
        const uint8_t* entry = table.GetEntry(i);
        for (uint32_t b = 0; b < qmgl::kMBTableEntryBytes; ++b)
            sum += entry[b];
        const char* name = table.GetEntryName(i);
        Check((name != nullptr) == table.HasNames());
        if (name == nullptr)
            continue;
        Check(table.GetEntryNameLength(i) == std::strlen(name));
        const int32_t found = table.FindEntryIndex(name);
        Check(found >= 0 && found <= i);
    }
    Check(sum != 0xFFFFFFFFFFFFFFFFull);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzzsupport::GpuRig& rig = fuzzsupport::GetGpuRig();
    Check(rig.device != nullptr);
    qmgl::IMemoryAllocator* allocator = qmgl::GetEngineContext()->GetAllocator();
    const int32_t before = allocator->GetAllocationCount();
    const auto liveBefore = rig.hostDevice->LiveObjectCount();
    for (bool names : {true, false}) {
        qmgl::CByteArrayInputStream stream;
        stream.Open(data, 0, size);
        qmgl::CMBTable* table = qmgl::ReadMBTable(&stream, rig.device, allocator, names);
        if (table == nullptr)
            continue;
        Check(table->HasNames() == false || names);
        CheckTable(*table);
        table->ReleaseReference();
    }
    Check(allocator->GetAllocationCount() == before);
    Check(rig.hostDevice->LiveObjectCount() == liveBefore);
    return 0;
}
