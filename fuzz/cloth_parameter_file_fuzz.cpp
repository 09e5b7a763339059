// Fuzzes the cloth parameter file view: every record it hands out lies
// wholly inside the file (each byte is read, so one outside shows up under
// the sanitizers), and the dry-wet blend of any two reads only those.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "graphics/model/cloth_parameter_set_file.h"
#include "qmgl/cloth/part/cloth_parameters.h"

namespace {

volatile uint32_t g_clothFileSink;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // A copy of exactly the input's size, aligned as a loaded file would be.
    std::vector<uint32_t> words((size + 3) / 4);
    auto* image = reinterpret_cast<uint8_t*>(words.data());
    for (size_t i = 0; i < size; ++i)
        image[i] = data[i];
    const Graphics::ClothParameterSetFile file(size > 0 ? image : nullptr, size);
    const char* const names[] = {"skirt", "skirt_wet", "hair"};
    int64_t found[3];
    for (int n = 0; n < 3; ++n) {
        const char* name = names[n];
        size_t length = 0;
        while (name[length] != '\0')
            ++length;
        found[n] = file.FindSet(name, length);
    }
    const int64_t sets = file.GetSetCount() < 4 ? file.GetSetCount() : 4;
    for (int64_t set = -1; set <= sets; ++set) {
        for (int64_t index = -1; index < 4; ++index) {
            const uint8_t* record = file.GetRecord(set, index);
            if (record == nullptr)
                continue;
            if (record < image || record + Graphics::ClothParameterSetFile::kRecordBytes > image + size)
                std::abort();
            uint32_t sum = 0;
            for (uint64_t i = 0; i < Graphics::ClothParameterSetFile::kRecordBytes; ++i)
                sum += record[i];
            qmgl::ClothParameters out;
            Graphics::ClothParameterSetFile::Blend(record, file.GetRecord(found[1], index), 0.5f, &out);
            g_clothFileSink = sum + out.neighbourPull;
        }
    }
    return 0;
}
