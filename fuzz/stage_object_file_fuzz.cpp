// Fuzzes the stage object file's reader: the whole input is the file, read
// in place from a word-aligned copy. Every lookup runs over every row the
// node reports and a few past them; nothing may read outside the input.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>
#include <vector>

#include "game/stage/model/stage_model_node.h"

namespace {

volatile uint64_t g_stageObjectFileSink;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    std::vector<uint32_t> words((size + 3) / 4, 0u);
    if (size > 0)
        std::memcpy(words.data(), data, size);
    const auto* image = reinterpret_cast<const uint8_t*>(words.data());
    Stage::StageModelNode node;
    node.Parse(image, size);
    node.Parse(image, size);
    uint64_t sum = 0;
    const uint32_t models = node.ModelTable().rowCount;
    const uint32_t instances = node.InstanceTable().rowCount;
    for (uint32_t row = 0; row < models + 2 && row < 4096; ++row) {
        const Stage::StageModelNode::ModelRow model = node.GetModelRow(row);
        const std::string_view name = node.GetRowName(row);
        sum += name.size() + (name.empty() ? 0 : static_cast<uint8_t>(name.back()));
        sum += node.IsRowNamed(row, name) ? 1 : 0;
        if (const Stage::StageMarkerRecord* marker = node.GetMarkerRecord(row))
            sum += static_cast<uint64_t>(marker->size[0] > 0.0f);
        uint32_t first = 0;
        uint32_t end = 0;
        if (model.record != nullptr && node.GetInstanceRange(model.record, &first, &end)) {
            for (uint32_t i = first; i < end && i < first + 64; ++i)
                sum += node.GetInstanceRow(i).record->flags;
        }
        sum += node.GetModelPair(model.record) != nullptr ? 1 : 0;
        sum += node.FindModelRowByName(name).row;
    }
    for (uint32_t row = 0; row < instances + 2 && row < 4096; ++row) {
        if (const Stage::StageInstanceRecord* record = node.GetInstanceRow(row).record)
            sum += record->modelRow + record->entryIndex;
        if (const Stage::StageTransformRecord* transform = node.GetTransform(row))
            sum += static_cast<uint64_t>(transform->matrix[15] > 0.0f);
    }
    for (const char* name : {"tree_a", "tree_b", "box", "rock_a", ""})
        sum += node.FindInstanceByName(name).row;
    g_stageObjectFileSink = sum;
    return 0;
}
