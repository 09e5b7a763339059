// Animation::AnimationPackData: the motion table of a character's animation
// pack (".anmpk"), built over the loaded image by the parse step of its file
// resource, allocated from that resource's allocator and destroyed with it.
// The image stays loaded while the resource lives; the records point into it.
//
// The image comes from a file: every block, entry, offset array, name index
// and parameter row is checked against the image (in 64 bits) before it is
// read. Whatever lies outside reads as absent.
#pragma once
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

#include "qmx/data/name_index_table.h"
#include "system/resource/file/file_data_resource.h"

namespace qmgl {
class IMemoryAllocator;
}

namespace Animation {

namespace detail {
inline uint16_t PackU16(const uint8_t* p)
{
    return static_cast<uint16_t>(p[0] | (p[1] << 8));
}
inline int16_t PackI16(const uint8_t* p)
{
    return static_cast<int16_t>(PackU16(p));
}
inline uint32_t PackU32(const uint8_t* p)
{
    return uint32_t{p[0]} | (uint32_t{p[1]} << 8) | (uint32_t{p[2]} << 16) | (uint32_t{p[3]} << 24);
}
}  // namespace detail

// A data block of the file and the bytes from its start to the image end
// (blocks carry no size of their own).
struct BlockView {
    const uint8_t* data = nullptr;
    uint64_t size = 0;

    bool IsValid() const;
    uint32_t GetEntryCount() const;
    // Entry i as a view to the image end; empty when absent or outside.
    BlockView GetEntry(uint32_t index) const;
};

// The clip descriptor of a motion (20 bytes read in place; byte-aligned).
struct ClipDescriptor {
    static constexpr size_t kSize = 20;
    static constexpr size_t kNameBytes = 14;
    static constexpr size_t kMaxNameLength = 13;
    uint8_t bytes[kSize];

    uint16_t GetStartFrame() const { return detail::PackU16(bytes + 14); }
    int16_t GetLength() const { return detail::PackI16(bytes + 16); }
    int16_t GetEndAdjustment() const { return detail::PackI16(bytes + 18); }

    // Motion length in seconds; `clipDuration` is the clip's length in
    // seconds, used when the descriptor's length is negative.
    static float GetEndTime(const ClipDescriptor* descriptor, float clipDuration);
};

// A motion's parameter row (the 36 bytes read; byte-aligned).
struct MotionParam {
    static constexpr size_t kSize = 36;
    uint8_t bytes[kSize];

    uint16_t GetMotionId() const { return detail::PackU16(bytes + 0); }
    int16_t GetNextMotionId() const { return detail::PackI16(bytes + 2); }
    uint16_t GetKind() const { return detail::PackU16(bytes + 4); }
    uint32_t GetFlags() const { return detail::PackU32(bytes + 8); }
    uint8_t GetStartFlags() const { return bytes[12]; }
    uint16_t GetDefaultBlend() const { return detail::PackU16(bytes + 16); }
    uint16_t GetRootMotionKind() const { return detail::PackU16(bytes + 18); }
    int16_t GetWindowJoint() const { return detail::PackI16(bytes + 20); }
    int16_t GetWindowStart() const { return detail::PackI16(bytes + 22); }
    uint16_t GetWindowLength() const { return detail::PackU16(bytes + 24); }
    int16_t GetWindowPoint(int axis) const { return detail::PackI16(bytes + 26 + 2 * axis); }
    uint16_t GetWindowReach() const { return detail::PackU16(bytes + 32); }
    uint16_t GetWindowDamage() const { return detail::PackU16(bytes + 34); }
};

// A 120-byte effect event, copied out of the image.
struct EffectEvent {
    static constexpr size_t kSize = 120;
    static constexpr size_t kNameBytes = 48;
    uint8_t bytes[kSize];

    int16_t GetRotation(int component) const { return detail::PackI16(bytes + 2 * component); }
    int16_t GetOffset(int axis) const { return detail::PackI16(bytes + 8 + 2 * axis); }
    int16_t GetSelector() const { return detail::PackI16(bytes + 14); }
    // The name, ended by a 0 byte or by its 48-byte field.
    const char* GetName(size_t* length) const;
    int16_t GetSecondOffset(int axis) const { return detail::PackI16(bytes + 80 + 2 * axis); }
    uint16_t GetStartFrame() const { return detail::PackU16(bytes + 86); }
    uint16_t GetEndFrame() const { return detail::PackU16(bytes + 88); }
    int8_t GetAttachMode() const { return static_cast<int8_t>(bytes[91]); }
    int32_t GetId() const { return GetSelector() != 0 ? detail::PackI16(bytes + 92) : bytes[93]; }
    int16_t GetParameter(int i) const { return detail::PackI16(bytes + 104 + 2 * i); }
};

struct SoundParams {
    float offset[4] = {0.0f, 0.0f, 0.0f, 0.0f};
    int32_t group = 0;
    int32_t index = 0;
    float gain = 1.0f;
    float time = -1.0f;
    int32_t placement = 0;
    int32_t joint = -1;
};

// A sound-event block: entry 0 the sound parameters, entries 1.. triggers.
struct SoundEventBlock {
    // Entry k + 1's two frame values in seconds; false beyond the block.
    static bool GetTriggerTime(const BlockView& block, uint32_t k, float* first, float* second);
    static SoundParams GetSoundParams(const BlockView* block);
};

struct MotionRecord {
    BlockView motionBlock;  // empty: no valid block
    const char* packName = nullptr;
    size_t packNameLength = 0;
    const ClipDescriptor* clip = nullptr;
    char clipName[16] = {};
    size_t clipNameLength = 0;
    BlockView soundSource;
    BlockView* soundBegin = nullptr;  // invalid entries are empty views
    BlockView* soundEnd = nullptr;
    qmgl::IMemoryAllocator* soundAllocator = nullptr;
    BlockView effectSource;
    EffectEvent* effectBegin = nullptr;
    EffectEvent* effectEnd = nullptr;
    qmgl::IMemoryAllocator* effectAllocator = nullptr;
    const MotionParam* row = nullptr;
    // The motion's attribute words (a bit array), null while the pack
    // carries none.
    const uint32_t* attributes = nullptr;
    size_t attributeWordCount = 0;

    size_t GetSoundEventCount() const { return static_cast<size_t>(soundEnd - soundBegin); }
    size_t GetEffectEventCount() const { return static_cast<size_t>(effectEnd - effectBegin); }
};

struct MotionEntryView {
    const char* packName = nullptr;
    size_t packNameLength = 0;
    BlockView motionBlock;
    const MotionParam* row = nullptr;
};

class AnimationPackData {
public:
    AnimationPackData() = default;
    ~AnimationPackData();
    AnimationPackData(const AnimationPackData&) = delete;
    AnimationPackData& operator=(const AnimationPackData&) = delete;

    // Fills the pack from the image [data, data + size), nothing copied but
    // the effect events; records come from `allocator`. An image whose root
    // fails the header test gives no motions. False when the root was
    // refused or the records could not be allocated.
    bool Build(const uint8_t* data, uint64_t size, qmgl::IMemoryAllocator* allocator);
    // Re-fills from a new image, freeing the old records first.
    bool Reset(const uint8_t* data, uint64_t size) { return Build(data, size, m_recordAllocator); }
    // Frees every record's lists and the record array; the pack is empty.
    void Clear();

    const uint8_t* GetData() const { return m_data; }
    uint64_t GetSize() const { return m_size; }
    bool HasRoot() const { return m_root.data != nullptr; }

    int32_t GetMotionCount() const { return static_cast<int32_t>(m_recordsEnd - m_records); }
    // Motion `index`'s record; the static empty record outside the table.
    const MotionRecord& GetRecord(int32_t index) const;
    static const MotionRecord& GetEmptyRecord();
    const MotionParam* GetRow(int32_t index) const;
    MotionEntryView GetEntryView(int32_t index) const;
    const char* GetPackName(size_t* length) const;

    // Motion `index`'s name (the name index's two pieces); false when the
    // root holds no entry for it or its name is outside the image.
    bool GetMotionName(int32_t index, std::string* name) const;

    // Motion index of a name, or -1.
    int32_t FindByName(const char* name, size_t length) const;
    // Motion index of pack name + "_Act" + key, or -1. A name of 64 bytes or
    // more is built in memory from the pack's record allocator.
    int32_t FindByKey(const char* key, size_t length) const;

    // The motion index of a name with a view of its block and record, for
    // the cutscene code; -1 when absent.
    struct Section {
        int32_t index = -1;
        BlockView block;
        const MotionRecord* record = nullptr;
    };
    Section FindSection(const char* name, size_t length) const;

private:
    const uint8_t* m_data = nullptr;
    uint64_t m_size = 0;
    BlockView m_root;
    BlockView m_paramTable;
    qmx::data::NameIndexTable m_names;
    qmx::data::ByteRange m_strings;
    const char* m_packName = "";
    size_t m_packNameLength = 0;
    MotionRecord* m_records = nullptr;
    MotionRecord* m_recordsEnd = nullptr;
    qmgl::IMemoryAllocator* m_recordAllocator = nullptr;
};

}  // namespace Animation

namespace System {

// The pack of the last parse, or null (before set-up, after a failed load,
// or when its record could not be allocated).
template <>
inline Animation::AnimationPackData* FileDataResource<Animation::AnimationPackData>::GetProduct()
    const
{
    return static_cast<Animation::AnimationPackData*>(m_product);
}

template <>
inline void FileDataResource<Animation::AnimationPackData>::DestroyProduct()
{
    auto* pack = static_cast<Animation::AnimationPackData*>(m_product);
    m_product = nullptr;
    if (pack == nullptr)
        return;
    pack->~AnimationPackData();
    m_productAllocator->Free(pack);
}

template <>
inline void FileDataResource<Animation::AnimationPackData>::ParseProduct()
{
    DestroyProduct();
    void* memory = m_allocator != nullptr
                       ? m_allocator->AllocateAligned(sizeof(Animation::AnimationPackData),
                                                      alignof(Animation::AnimationPackData),
                                                      &qmgl::kDefaultTag)
                       : nullptr;
    if (memory == nullptr) {
        OnAllocationFailure();
        return;
    }
    auto* pack = ::new (memory) Animation::AnimationPackData();
    if (!pack->Build(image, size, m_allocator)) {
        // A pack that cannot be read counts as a failed load, so that the
        // load set and every user see it (IsFailed, no data, no product).
        pack->~AnimationPackData();
        m_allocator->Free(memory);
        FreeImage();
        readResult.store(kFileReadFailed, std::memory_order_release);
        return;
    }
    m_product = pack;
    m_productAllocator = m_allocator;
}

}  // namespace System
