#include "support/effect_data_writer.h"

namespace testsupport {
namespace {

void WriteTiming(ByteWriter& out, const EffectTimingSpec& timing)
{
    out.F32(timing.time).F32(timing.startDelay).F32(timing.duration).U32(timing.flags);
}

}  // namespace

void WriteEffectObject(ByteWriter& out, const EffectObjectSpec& object)
{
    out.U32(object.kind);
    for (float value : object.matrix)
        out.F32(value);
    WriteTiming(out, object.timing);
    if (!object.writeData)
        return;
    out.U32(object.tag).U32(static_cast<uint32_t>(object.payload.size()));
    out.Bytes(object.payload.data(), object.payload.size());
}

void WriteEffectInstance(ByteWriter& out, const EffectInstanceSpec& instance)
{
    for (float value : instance.matrix)
        out.F32(value);
    WriteTiming(out, instance.timing);
    out.U32(instance.countOverride >= 0 ? static_cast<uint32_t>(instance.countOverride)
                                        : static_cast<uint32_t>(instance.objects.size()));
    for (const EffectObjectSpec& object : instance.objects)
        WriteEffectObject(out, object);
}

std::vector<uint8_t> BuildEffectInstance(const EffectInstanceSpec& instance)
{
    ByteWriter out;
    WriteEffectInstance(out, instance);
    return out.Take();
}

std::vector<uint8_t> BuildEffectFile(const EffectFileSpec& file)
{
    ByteWriter out;
    out.Magic("G1FX").Magic("0025");
    const size_t size = out.Placeholder32();
    out.U32(file.flags).U32(static_cast<uint32_t>(file.instances.size()));
    std::vector<size_t> offsets;
    for (size_t i = 0; i < file.instances.size(); ++i)
        offsets.push_back(out.Placeholder32());
    for (size_t i = 0; i < file.instances.size(); ++i) {
        out.PatchHere(offsets[i]);
        WriteEffectInstance(out, file.instances[i]);
    }
    if (file.trailer) {
        for (float value : file.trailerValues)
            out.F32(value);
    }
    out.PatchHere(size);
    return out.Take();
}

std::vector<uint8_t> BuildValueTable(uint32_t blockSize, const std::vector<ValueRecordSpec>& records)
{
    ByteWriter out;
    out.U32(blockSize).U32(static_cast<uint32_t>(records.size()));
    for (const ValueRecordSpec& record : records) {
        out.I32(record.id).U8(record.kind).Fill(3).U64(0);
        out.Bytes(record.following.data(), record.following.size());
    }
    return out.Take();
}

}  // namespace testsupport
