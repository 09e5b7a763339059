#include "rtm/object/rtm_object_entry.h"

#include <cstring>

namespace Rtm {

namespace {

constexpr uint64_t kModelNameOffset = 32;
constexpr uint64_t kObjectNameOffset = 48;
constexpr uint64_t kObjectIdOffset = 64;
constexpr uint64_t kRotationOffset = 16;
constexpr uint64_t kHiddenNamesOffset = 24;

float EntryF32(const uint8_t* p)
{
    const uint32_t word = uint32_t{p[0]} | (uint32_t{p[1]} << 8) | (uint32_t{p[2]} << 16) | (uint32_t{p[3]} << 24);
    float value;
    std::memcpy(&value, &word, 4);
    return value;
}

int32_t EntryI32(const uint8_t* p)
{
    return static_cast<int32_t>(uint32_t{p[0]} | (uint32_t{p[1]} << 8) | (uint32_t{p[2]} << 16) |
                                (uint32_t{p[3]} << 24));
}

uint16_t EntryU16(const uint8_t* p)
{
    return static_cast<uint16_t>(p[0] | (p[1] << 8));
}

// A fixed-width field up to its first NUL or its end.
std::string_view FieldText(const uint8_t* p, uint64_t width)
{
    const char* text = reinterpret_cast<const char*>(p);
    return std::string_view(text, strnlen(text, width));
}

}  // namespace

void SplitRtmHiddenNames(std::string_view field, std::vector<std::string>* out)
{
    out->clear();
    if (field.empty())
        return;
    size_t from = 0;
    for (;;) {
        const size_t comma = field.find(',', from);
        out->emplace_back(field.substr(from, comma == std::string_view::npos ? std::string_view::npos : comma - from));
        if (comma == std::string_view::npos)
            return;
        from = comma + 1;
    }
}

bool ReadRtmObjectEntry(const RtmBlock& entry, RtmObjectEntry* out)
{
    *out = RtmObjectEntry{};
    RtmTable sections;
    if (!sections.Open(entry) || sections.Count() < 2)
        return false;
    const RtmBlock header = sections.Entry(0);
    const RtmBlock keys = sections.Entry(1);
    if (header.data == nullptr || keys.data == nullptr || header.size < kRtmObjectHeaderBytes)
        return false;
    const uint8_t* h = header.data;
    for (size_t i = 0; i < 3; ++i)
        out->position[i] = EntryF32(h + 4 * i);
    for (size_t i = 0; i < 4; ++i)
        out->rotation[i] = EntryF32(h + kRotationOffset + 4 * i);
    out->modelName = FieldText(h + kModelNameOffset, kRtmObjectNameBytes);
    out->objectName = FieldText(h + kObjectNameOffset, kRtmObjectNameBytes);
    out->id = static_cast<int16_t>(EntryU16(h + kObjectIdOffset));
    const uint64_t count = keys.size / kRtmObjectKeyBytes;
    out->keys.resize(count);
    for (uint64_t k = 0; k < count; ++k) {
        const uint8_t* p = keys.data + k * kRtmObjectKeyBytes;
        RtmObjectKey& key = out->keys[k];
        key.start = EntryF32(p);
        key.end = key.start + EntryF32(p + 4);
        key.motion = EntryI32(p + 8);
        key.partMotion = EntryI32(p + 12);
        std::memcpy(key.reserved.data(), p + 16, 4);
        key.reservedWords = {EntryU16(p + 20), EntryU16(p + 22)};
        SplitRtmHiddenNames(FieldText(p + kHiddenNamesOffset, kRtmHiddenNamesBytes), &key.hiddenParts);
    }
    return true;
}

}  // namespace Rtm
