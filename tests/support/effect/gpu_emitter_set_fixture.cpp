#include "support/effect/gpu_emitter_set_fixture.h"

#include <cstring>

#include "support/byte_writer.h"
#include "support/effect/effect_data_writer.h"

namespace testsupport {
namespace {

constexpr uint32_t kEmitterRecordBytes = 608;
constexpr uint32_t kTransformBytes = 224;
constexpr uint32_t kGpuFlag = 0x200;
constexpr uint32_t kParentAttributeSlot = 27;
constexpr uint32_t kParentAttributeAt = 24;  // inside the record, past the pool's links

uint32_t Align16(uint32_t at) { return (at + 15) / 16 * 16; }

}  // namespace

std::vector<uint8_t> BuildGpuEmitterSetBlock(const std::vector<GpuEmitterSpec>& emitters,
                                             std::vector<uint32_t>* emitterOffsets)
{
    const auto count = static_cast<uint32_t>(emitters.size());
    const uint32_t arrayAt = 80;
    std::vector<uint32_t> recordAt(count), paramsAt(count), transformAt(count, 0);
    uint32_t at = Align16(arrayAt + 4 * count);
    for (uint32_t i = 0; i < count; ++i) {
        recordAt[i] = at;
        paramsAt[i] = Align16(at + kEmitterRecordBytes);
        at = Align16(paramsAt[i] + (emitters[i].stride > 112 ? emitters[i].stride : 112));
        if (emitters[i].parentTransform) {
            transformAt[i] = at;
            at = Align16(at + kTransformBytes);
        }
    }
    std::vector<uint8_t> block(at, 0);
    auto put = [&block](uint32_t where, auto value) { std::memcpy(block.data() + where, &value, sizeof(value)); };
    auto link = [&put](uint32_t field, uint32_t target) {
        put(field, static_cast<int32_t>(target) - static_cast<int32_t>(field));
    };
    put(0, at);
    put(8 + 4 * 2, count);
    if (count > 0)
        link(24 + 4 * 2, arrayAt);
    put(52, 1.0f);
    for (uint32_t i = 0; i < count; ++i) {
        const GpuEmitterSpec& e = emitters[i];
        const uint32_t r = recordAt[i];
        link(arrayAt + 4 * i, r);
        put(r, int32_t{static_cast<int32_t>(kEmitterRecordBytes)});
        put(r + 4, e.type);
        put(r + 8, e.gpu ? kGpuFlag : 0u);
        put(r + 12, e.capacity);
        put(r + 16, uint32_t{1});
        link(r + 20, paramsAt[i]);
        link(r + 24, 0);  // the effect header: the block
        for (uint32_t slot = 0; slot < 80; ++slot)
            put(r + 32 + 4 * slot, int32_t{-1});
        put(paramsAt[i], e.stride);
        for (uint32_t b = 8; b < 32; ++b)
            block[paramsAt[i] + b] = static_cast<uint8_t>(0x40 + b);
        put(paramsAt[i] + 6, uint16_t{0x7777});  // the flags word the prototype clears
        if (e.type == 10 || e.type == 11) {
            if (e.mainEmitter >= 0)
                link(r + 512, recordAt[static_cast<uint32_t>(e.mainEmitter)]);
            put(r + 536, e.spawnProbability);
            put(r + 540, e.occlusionRate);
            put(r + 544, e.scatter[0]);
            put(r + 548, e.scatter[1]);
            // The parameter block's floats 48-96, each its own offset.
            for (uint32_t f = 48; f < 100; f += 4)
                put(paramsAt[i] + f, static_cast<float>(f));
            put(paramsAt[i] + 42, uint16_t{42});
            put(paramsAt[i] + 44, uint16_t{44});
        }
        if (e.parentTransform) {
            const uint32_t t = transformAt[i];
            link(r + 504, t);
            put(r + 32 + 4 * kParentAttributeSlot, int32_t{static_cast<int32_t>(kParentAttributeAt)});
            put(t, int32_t{static_cast<int32_t>(kTransformBytes)});
            put(t + 12, 2.5f);
            for (uint32_t m = 0; m < 3; ++m)
                for (uint32_t w = 0; w < 16; ++w)
                    put(t + 16 + 64 * m + 4 * w, static_cast<float>(100 * (m + 1) + w));
        }
    }
    if (emitterOffsets != nullptr)
        *emitterOffsets = recordAt;
    return block;
}

std::vector<uint8_t> BuildGpuEmitterSetRecord(const std::vector<GpuEmitterSpec>& emitters)
{
    EffectObjectSpec object;
    object.block = BuildGpuEmitterSetBlock(emitters);
    ByteWriter out;
    WriteEffectObject(out, object);
    return out.Take();
}

}  // namespace testsupport
