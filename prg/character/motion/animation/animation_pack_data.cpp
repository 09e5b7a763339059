#include "character/motion/animation/animation_pack_data.h"

#include <new>

#include "qmgl/core/memory_allocator.h"
#include "qmx/data/block_header.h"

namespace Animation {

namespace {

// A block's header up to its offset-array word; the root also has the
// name-index word.
constexpr uint64_t kBlockHeaderSize = 36;
constexpr uint64_t kRootHeaderSize = 44;
constexpr uint64_t kEntryCountWord = 20;
constexpr uint64_t kOffsetArrayWord = 32;
constexpr uint64_t kNameIndexWord = 40;
constexpr uint64_t kParamStrideWord = 4;
constexpr uint64_t kParamRowWord = 12;
constexpr uint64_t kSoundParamsSize = 23;
constexpr uint64_t kTriggerSize = 4;
constexpr size_t kStackNameSize = 64;
const char kActInfix[] = "_Act";

// [offset, offset + length) lies inside `size`, computed without overflow.
bool Within(uint64_t offset, uint64_t length, uint64_t size)
{
    return offset <= size && length <= size - offset;
}

const MotionRecord kEmptyRecord{};

void FreeLists(MotionRecord* record)
{
    if (record->soundAllocator != nullptr)
        record->soundAllocator->Free(record->soundBegin);
    if (record->effectAllocator != nullptr)
        record->effectAllocator->Free(record->effectBegin);
    *record = MotionRecord{};
}

void FillRecord(MotionRecord* record, const MotionEntryView& view, qmgl::IMemoryAllocator* allocator)
{
    FreeLists(record);
    if (view.motionBlock.data == nullptr)
        return;
    record->packName = view.packName;
    record->packNameLength = view.packNameLength;
    record->row = view.row;
    if (!view.motionBlock.IsValid())
        return;
    const BlockView block = view.motionBlock;
    record->motionBlock = block;
    const uint32_t count = block.GetEntryCount();
    const BlockView clip = block.GetEntry(0);
    if (clip.data != nullptr && clip.size >= ClipDescriptor::kSize) {
        record->clip = reinterpret_cast<const ClipDescriptor*>(clip.data);
        size_t length = 0;
        while (length < ClipDescriptor::kMaxNameLength && clip.data[length] != 0)
            ++length;
        std::memcpy(record->clipName, clip.data, length);
        record->clipNameLength = length;
    }
    if (count >= 2) {
        const BlockView list = block.GetEntry(1);
        record->soundSource = list;
        const uint32_t n = list.IsValid() ? list.GetEntryCount() : 0;
        if (n > 0 && allocator != nullptr) {
            auto* items = static_cast<BlockView*>(allocator->AllocateAligned(
                uint64_t{n} * sizeof(BlockView), alignof(BlockView), &qmgl::kDefaultTag));
            if (items != nullptr) {
                for (uint32_t j = 0; j < n; ++j) {
                    const BlockView entry = list.GetEntry(j);
                    items[j] = entry.IsValid() ? entry : BlockView{};
                }
                record->soundBegin = items;
                record->soundEnd = items + n;
                record->soundAllocator = allocator;
            }
        }
    }
    if (count >= 3) {
        const BlockView list = block.GetEntry(2);
        record->effectSource = list;
        const uint32_t n = list.IsValid() ? list.GetEntryCount() : 0;
        if (n > 0 && allocator != nullptr) {
            auto* items = static_cast<EffectEvent*>(allocator->AllocateAligned(
                uint64_t{n} * sizeof(EffectEvent), alignof(EffectEvent), &qmgl::kDefaultTag));
            if (items != nullptr) {
                for (uint32_t j = 0; j < n; ++j) {
                    const BlockView entry = list.GetEntry(j);
                    // An event cut short by the image end reads as zeros.
                    if (entry.data != nullptr && entry.size >= EffectEvent::kSize)
                        std::memcpy(items[j].bytes, entry.data, EffectEvent::kSize);
                    else
                        std::memset(items[j].bytes, 0, EffectEvent::kSize);
                }
                record->effectBegin = items;
                record->effectEnd = items + n;
                record->effectAllocator = allocator;
            }
        }
    }
}

}  // namespace

bool BlockView::IsValid() const
{
    return data != nullptr && size >= kBlockHeaderSize && qmx::data::IsValidBlock(data, size);
}

uint32_t BlockView::GetEntryCount() const
{
    if (data == nullptr || size < kBlockHeaderSize)
        return 0;
    return detail::PackU32(data + kEntryCountWord);
}

BlockView BlockView::GetEntry(uint32_t index) const
{
    if (index >= GetEntryCount())
        return {};
    const uint64_t array = detail::PackU32(data + kOffsetArrayWord);
    if (array == 0 || !Within(array + uint64_t{index} * 4, 4, size))
        return {};
    const uint64_t offset = detail::PackU32(data + array + uint64_t{index} * 4);
    if (offset == 0 || offset >= size)
        return {};
    return BlockView{data + offset, size - offset};
}

float ClipDescriptor::GetEndTime(const ClipDescriptor* descriptor, float clipDuration)
{
    if (descriptor == nullptr)
        return 0.0f;
    const int32_t length = descriptor->GetLength();
    if (length >= 0)
        return static_cast<float>(length) / 60.0f;
    const int32_t frames = descriptor->GetEndAdjustment() - descriptor->GetStartFrame() - 2;
    return static_cast<float>(frames) / 60.0f + clipDuration;
}

const char* EffectEvent::GetName(size_t* length) const
{
    const char* name = reinterpret_cast<const char*>(bytes + 16);
    size_t n = 0;
    while (n < kNameBytes && name[n] != 0)
        ++n;
    if (length != nullptr)
        *length = n;
    return name;
}

bool SoundEventBlock::GetTriggerTime(const BlockView& block, uint32_t k, float* first, float* second)
{
    if (k >= UINT32_MAX)
        return false;
    const BlockView entry = block.GetEntry(k + 1);
    if (entry.data == nullptr || entry.size < kTriggerSize)
        return false;
    if (first != nullptr)
        *first = static_cast<float>(detail::PackU16(entry.data)) / 60.0f;
    if (second != nullptr)
        *second = static_cast<float>(detail::PackU16(entry.data + 2)) / 60.0f;
    return true;
}

SoundParams SoundEventBlock::GetSoundParams(const BlockView* block)
{
    SoundParams params;
    if (block == nullptr)
        return params;
    const BlockView entry = block->GetEntry(0);
    if (entry.data == nullptr || entry.size < kSoundParamsSize)
        return params;
    for (int axis = 0; axis < 3; ++axis)
        std::memcpy(&params.offset[axis], entry.data + 4 * axis, sizeof(float));
    params.group = detail::PackI16(entry.data + 12);
    params.index = static_cast<int8_t>(entry.data[14]);
    params.gain = static_cast<float>(detail::PackI16(entry.data + 16)) / 10.0f;
    params.time = static_cast<float>(static_cast<int8_t>(entry.data[20])) / 60.0f;
    params.placement = static_cast<int8_t>(entry.data[21]);
    params.joint = static_cast<int8_t>(entry.data[22]);
    return params;
}

AnimationPackData::~AnimationPackData()
{
    Clear();
}

void AnimationPackData::Clear()
{
    for (MotionRecord* record = m_records; record != m_recordsEnd; ++record) {
        FreeLists(record);
        record->~MotionRecord();
    }
    if (m_recordAllocator != nullptr)
        m_recordAllocator->Free(m_records);
    m_records = nullptr;
    m_recordsEnd = nullptr;
    m_root = {};
    m_paramTable = {};
    m_names = {};
    m_strings = {};
    m_packName = "";
    m_packNameLength = 0;
}

bool AnimationPackData::Build(const uint8_t* data, uint64_t size, qmgl::IMemoryAllocator* allocator)
{
    Clear();
    m_data = data;
    m_size = data != nullptr ? size : 0;
    m_recordAllocator = allocator;
    const BlockView image{data, m_size};
    // An image whose root fails the header test has nothing to read.
    if (m_size < kRootHeaderSize || !image.IsValid())
        return false;
    m_root = image;
    if (m_root.GetEntryCount() >= 1)
        m_paramTable = m_root.GetEntry(0);
    const uint64_t namesAt = detail::PackU32(data + kNameIndexWord);
    if (namesAt != 0 && namesAt < m_size) {
        m_names = qmx::data::NameIndexTable::FromData(data + namesAt, m_size - namesAt);
        m_strings = qmx::data::NameIndexTable::GetDataAfterSlots(m_names);
        const qmx::data::Name name = qmx::data::NameIndexTable::GetName(m_names);
        m_packName = name.characters;
        m_packNameLength = name.length;
    }
    const uint32_t motions = m_names.block != nullptr ? m_names.slotCount : 0;
    if (motions == 0)
        return true;
    if (allocator == nullptr)
        return false;
    auto* records = static_cast<MotionRecord*>(allocator->AllocateAligned(
        uint64_t{motions} * sizeof(MotionRecord), alignof(MotionRecord), &qmgl::kDefaultTag));
    if (records == nullptr)
        return false;
    for (uint32_t i = 0; i < motions; ++i)
        ::new (records + i) MotionRecord();
    m_records = records;
    m_recordsEnd = records + motions;
    for (uint32_t i = 0; i < motions; ++i)
        FillRecord(records + i, GetEntryView(static_cast<int32_t>(i)), allocator);
    return true;
}

const MotionRecord& AnimationPackData::GetEmptyRecord()
{
    return kEmptyRecord;
}

const MotionRecord& AnimationPackData::GetRecord(int32_t index) const
{
    if (index < 0 || index >= GetMotionCount())
        return kEmptyRecord;
    return m_records[index];
}

const MotionParam* AnimationPackData::GetRow(int32_t index) const
{
    if (index < 0 || m_root.data == nullptr || uint64_t(index) + 1 >= m_root.GetEntryCount())
        return nullptr;
    const BlockView table = m_paramTable;
    if (table.data == nullptr || table.size < 16)
        return nullptr;
    const uint64_t stride = detail::PackU32(table.data + kParamStrideWord);
    const uint64_t first = detail::PackU32(table.data + kParamRowWord);
    // Both factors are below 2^32: the product fits in 64 bits.
    const uint64_t offset = first + uint64_t(index) * stride;
    if (!Within(offset, MotionParam::kSize, table.size))
        return nullptr;
    return reinterpret_cast<const MotionParam*>(table.data + offset);
}

MotionEntryView AnimationPackData::GetEntryView(int32_t index) const
{
    if (index < 0 || m_root.data == nullptr || uint64_t(index) + 1 >= m_root.GetEntryCount())
        return {};
    MotionEntryView view;
    view.packName = m_packName;
    view.packNameLength = m_packNameLength;
    view.motionBlock = m_root.GetEntry(static_cast<uint32_t>(index) + 1);
    view.row = GetRow(index);
    return view;
}

const char* AnimationPackData::GetPackName(size_t* length) const
{
    if (length != nullptr)
        *length = m_packNameLength;
    return m_packName;
}

bool AnimationPackData::GetMotionName(int32_t index, std::string* name) const
{
    if (index < 0 || m_root.GetEntryCount() <= static_cast<uint32_t>(index) + 1u || index >= GetMotionCount())
        return false;
    qmx::data::Name prefix;
    qmx::data::Name suffix;
    if (!qmx::data::NameIndexTable::GetEntryName(m_strings, static_cast<uint64_t>(index), &prefix, &suffix))
        return false;
    name->assign(prefix.characters, prefix.length);
    name->append(suffix.characters, suffix.length);
    return true;
}

int32_t AnimationPackData::FindByName(const char* name, size_t length) const
{
    if (m_names.block == nullptr || m_names.slotCount == 0 || (name == nullptr && length != 0))
        return -1;
    const qmx::data::NameIndexTable::Compare compare{&qmx::data::NameIndexTable::CompareEntry, &m_strings};
    const qmx::data::NameIndexTable::Result found =
        qmx::data::NameIndexTable::Find(m_names, qmx::data::Name{name, length}, compare);
    if (!qmx::data::NameIndexTable::IsFound(found) || found.entry >= m_names.slotCount)
        return -1;
    return static_cast<int32_t>(found.entry);
}

int32_t AnimationPackData::FindByKey(const char* key, size_t length) const
{
    if (key == nullptr && length != 0)
        return -1;
    const size_t infix = sizeof(kActInfix) - 1;
    const size_t total = m_packNameLength + infix + length;
    char stackName[kStackNameSize];
    char* name = stackName;
    if (total >= kStackNameSize) {
        if (m_recordAllocator == nullptr)
            return -1;
        name = static_cast<char*>(m_recordAllocator->Allocate(total, &qmgl::kDefaultTag));
        if (name == nullptr)
            return -1;
    }
    std::memcpy(name, m_packName, m_packNameLength);
    std::memcpy(name + m_packNameLength, kActInfix, infix);
    if (length != 0)
        std::memcpy(name + m_packNameLength + infix, key, length);
    const int32_t index = FindByName(name, total);
    if (name != stackName)
        m_recordAllocator->Free(name);
    return index;
}

AnimationPackData::Section AnimationPackData::FindSection(const char* name, size_t length) const
{
    Section section;
    section.index = FindByName(name, length);
    if (section.index < 0)
        return section;
    section.record = &GetRecord(section.index);
    section.block = section.record->motionBlock;
    return section;
}

}  // namespace Animation
