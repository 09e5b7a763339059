#include "support/character/character_param_writer.h"

#include "support/name_table_writer.h"

namespace testsupport {
namespace {

constexpr size_t kParamRecordBytes = 112;

}  // namespace

std::vector<uint8_t> BuildCharacterParamFile(const CharacterParamSpec& spec)
{
    NameIndexWriter index("CHRPARAM", spec.slotCount, true);
    for (const auto& [name, record] : spec.names)
        index.Add("", name, record);
    std::vector<uint8_t> file = index.Build();
    while (file.size() % 16 != 0)
        file.push_back(0);
    const uint32_t recordArea = static_cast<uint32_t>(file.size());
    for (int b = 0; b < 4; ++b)
        file[12 + size_t(b)] = static_cast<uint8_t>(recordArea >> (8 * b));
    for (std::vector<uint8_t> record : spec.records) {
        record.resize(kParamRecordBytes, 0);
        file.insert(file.end(), record.begin(), record.end());
    }
    if (spec.records.empty()) {
        for (uint32_t k = 0; k < spec.recordCount; ++k)
            file.insert(file.end(), kParamRecordBytes, static_cast<uint8_t>(k + 1));
    }
    return file;
}

}  // namespace testsupport
