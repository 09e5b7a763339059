// Reading the noise-field list of effect data within its extent.
#include "qmgl/effect/shader/effect_noise_fields.h"

#include <cstring>

namespace qmgl {
namespace {

constexpr uint64_t kListCountAt = 8;
constexpr uint64_t kListTableAt = 12;
constexpr uint64_t kListHeaderBytes = 16;
constexpr uint64_t kFieldApplyTypeAt = 8;
constexpr uint64_t kFieldDisabledAt = 16;
constexpr uint64_t kFieldFrequencyAt = 28;
constexpr uint64_t kFieldBytes = kFieldFrequencyAt + 16;

template <typename T>
T Load(const uint8_t* base, uint64_t at)
{
    T value;
    std::memcpy(&value, base + at, sizeof(value));
    return value;
}

// Position + the s-r int32 stored there, when `need` bytes from it fit.
bool Follow(uint64_t bytes, uint64_t position, int32_t offset, uint64_t need, uint64_t* out)
{
    const int64_t target = static_cast<int64_t>(position) + offset;
    if (offset == 0 || target < 0 || static_cast<uint64_t>(target) > bytes || bytes - target < need)
        return false;
    *out = static_cast<uint64_t>(target);
    return true;
}

}  // namespace

bool S_EFFECT_NOISE_FIELDS::operator==(const S_EFFECT_NOISE_FIELDS& other) const
{
    return std::memcmp(applyType, other.applyType, sizeof(applyType)) == 0 &&
           std::memcmp(frequency, other.frequency, sizeof(frequency)) == 0;
}

S_EFFECT_NOISE_FIELDS ReadEffectNoiseFields(const void* list, uint64_t bytes)
{
    S_EFFECT_NOISE_FIELDS fields;
    const auto* base = static_cast<const uint8_t*>(list);
    if (base == nullptr || bytes < kListHeaderBytes)
        return fields;
    const uint32_t count = Load<uint32_t>(base, kListCountAt);
    const uint32_t used = count < kEffectNoiseFields ? count : kEffectNoiseFields;
    uint64_t table = 0;
    if (used == 0 || !Follow(bytes, kListTableAt, Load<int32_t>(base, kListTableAt), uint64_t{used} * 4, &table))
        return fields;
    for (uint32_t i = 0; i < used; ++i) {
        const uint64_t entry = table + uint64_t{i} * 4;
        uint64_t record = 0;
        if (!Follow(bytes, entry, Load<int32_t>(base, entry), kFieldBytes, &record))
            continue;
        fields.applyType[i] = Load<int32_t>(base, record + kFieldApplyTypeAt);
        if (Load<uint32_t>(base, record + kFieldDisabledAt) == 0)
            std::memcpy(fields.frequency[i], base + record + kFieldFrequencyAt, sizeof(fields.frequency[i]));
    }
    return fields;
}

}  // namespace qmgl
