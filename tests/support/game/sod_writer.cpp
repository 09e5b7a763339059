#include "sod_writer.h"


#include "support/byte_writer.h"
#include "support/name_table_writer.h"

namespace testsupport {
namespace {

constexpr uint32_t kModelTableKey = 0x7907354Cu;
constexpr uint32_t kInstanceTableKey = 0xA08FABD6u;
constexpr uint32_t kModelNamesKey = 0xF6DE1DE3u;
constexpr uint32_t kInstanceNamesKey = 0xF3BA7BF7u;
constexpr uint32_t kInstanceMapKey = 0xCA635EF7u;
constexpr uint32_t kModelCountKey = 0xD6D48FCBu;
constexpr uint32_t kTransformsKey = 0x1B2F526Bu;
constexpr uint32_t kRecordColumnKey = 0xA4F787C5u;
constexpr uint32_t kModelNameColumnKey = 0x52494A3Fu;
constexpr uint32_t kMarkerColumnKey = 0xE27FA61Au;

std::vector<uint32_t> Key(uint32_t hash)
{
    return {2u << 24, hash};
}

std::vector<uint8_t> Words(std::initializer_list<uint32_t> words)
{
    ByteWriter w;
    for (uint32_t word : words)
        w.U32(word);
    return w.Take();
}

std::vector<uint8_t> Floats(std::initializer_list<float> values)
{
    ByteWriter w;
    for (float value : values)
        w.F32(value);
    return w.Take();
}

std::vector<uint8_t> BuildModelTable(const SodSpec& spec)
{
    KeyedTableWriter named("MODEL", kKeyedMagicSpb, 4, 5);
    named.AddEntry(Key(kRecordColumnKey), kRecordColumnKey, 0x12000004u, 0);
    named.AddEntry(Key(kModelNameColumnKey), kModelNameColumnKey, 0x20000000u, 1);
    named.AddEntry(Key(kMarkerColumnKey), kMarkerColumnKey, 0x81000000u, 3);
    for (const SodModelRow& row : spec.models) {
        uint32_t record = 0;
        if (row.withRecord)
            record = named.AddData(Words({0u, static_cast<uint32_t>(row.firstInstance),
                                          static_cast<uint32_t>(row.endInstance),
                                          static_cast<uint32_t>(row.modelIndex)}));
        // A text's length (its zero counted) sits in the cell after it.
        uint32_t name = 0;
        uint32_t nameLength = 0;
        if (!row.name.empty()) {
            std::vector<uint8_t> text(row.name.begin(), row.name.end());
            text.push_back(0);
            nameLength = static_cast<uint32_t>(text.size());
            name = named.AddData(text);
        }
        uint32_t marker = 0;
        uint32_t markerSize = 0;
        if (row.withMarker) {
            std::vector<uint8_t> bytes(12, 0);
            const std::vector<uint8_t> rest =
                Floats({row.markerKind, row.markerSize[0], row.markerSize[1], row.markerSize[2]});
            bytes.insert(bytes.end(), rest.begin(), rest.end());
            marker = named.AddData(bytes);
            markerSize = static_cast<uint32_t>(bytes.size());
        }
        named.AddRow({record, name, nameLength, marker, markerSize});
    }
    return named.Build();
}

std::vector<uint8_t> BuildInstanceTable(const SodSpec& spec)
{
    KeyedTableWriter table("INST", kKeyedMagicSpb, 2, 1);
    table.AddEntry(Key(kRecordColumnKey), kRecordColumnKey, 0x12000004u, 0);
    for (const SodInstanceRow& row : spec.instances) {
        const uint32_t record = row.withRecord ? table.AddData(Words({row.entryIndex, row.modelRow, row.flags,
                                                                      static_cast<uint32_t>(row.modelIndex)}))
                                               : 0;
        table.AddRow({record});
    }
    return table.Build();
}

}  // namespace

std::vector<uint8_t> BuildStageObjectFile(const SodSpec& spec)
{
    KeyedTableWriter root("SOD", spec.magic, 8, 9);
    root.AddEntry(Key(kModelTableKey), kModelTableKey, 0x40000000u, 0);
    if (spec.withInstanceTable)
        root.AddEntry(Key(kInstanceTableKey), kInstanceTableKey, 0x40000000u, 1);
    root.AddEntry(Key(kModelNamesKey), kModelNamesKey, 0x16000000u, 2);
    root.AddEntry(Key(kInstanceNamesKey), kInstanceNamesKey, 0x16000000u, 3);

    std::vector<uint32_t> map = spec.instanceMap;
    NameIndexWriter instanceNames("INAME", 7, true);
    for (size_t i = 0; i < spec.instances.size(); ++i) {
        if (spec.instances[i].name.empty())
            continue;
        uint32_t value = static_cast<uint32_t>(map.size());
        if (spec.instanceMap.empty())
            map.push_back(static_cast<uint32_t>(i));
        else
            value = static_cast<uint32_t>(i);  // explicit map: the value is the instance's position
        instanceNames.Add(spec.instances[i].name, "", value);
    }
    root.AddEntry(Key(kInstanceMapKey), kInstanceMapKey, 0x12000000u | static_cast<uint32_t>(map.size()), 4);
    root.AddEntry(Key(kModelCountKey), kModelCountKey, 0x02000000u, 5);
    if (spec.withTransforms)
        root.AddEntry(Key(kTransformsKey), kTransformsKey, 0x81000000u, 7);

    const uint32_t models = root.AddData(BuildModelTable(spec));
    const uint32_t instances = spec.withInstanceTable ? root.AddData(BuildInstanceTable(spec)) : 0;
    NameIndexWriter modelNames("MNAME", 7, false);
    for (const SodModelRow& row : spec.models)
        modelNames.Add(row.name.empty() ? "-" : row.name, "");
    const uint32_t modelNameBlock = root.AddData(modelNames.Build());
    const uint32_t instanceNameBlock = root.AddData(instanceNames.Build());
    ByteWriter mapBytes;
    for (uint32_t word : map)
        mapBytes.U32(word);
    const uint32_t mapBlock = map.empty() ? 0 : root.AddData(mapBytes.Take());
    uint32_t transforms = 0;
    uint32_t transformSize = 0;
    if (spec.withTransforms) {
        ByteWriter w;
        for (size_t i = 0; i < spec.instances.size(); ++i) {
            const SodInstanceRow& row = spec.instances[i];
            const float at[3] = {row.placed ? row.position[0] : static_cast<float>(i),
                                 row.placed ? row.position[1] : 0.0f, row.placed ? row.position[2] : 0.0f};
            w.F32(1.0f).F32(1.0f).F32(1.0f).F32(0.0f);
            for (int k = 0; k < 16; ++k)
                w.F32(k % 5 == 0 ? 1.0f : (k >= 12 && k < 15 ? at[k - 12] : 0.0f));
        }
        std::vector<uint8_t> bytes = w.Take();
        transformSize = static_cast<uint32_t>(bytes.size());
        transforms = root.AddData(bytes);
    }
    root.AddRow({models, instances, modelNameBlock, instanceNameBlock, mapBlock, 1u,
                 static_cast<uint32_t>(spec.modelCount), transforms, transformSize});
    return root.Build();
}

}  // namespace testsupport
