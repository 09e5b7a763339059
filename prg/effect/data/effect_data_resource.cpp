#include "effect/data/effect_data_resource.h"

#include <atomic>
#include <cstring>

#include "effect/data/effect_bytes.h"
#include "effect/effect_system.h"
#include "qmgl/core/file/stream/byte_array_input_stream.h"
#include "qmgl/device/graphics_device.h"
#include "qmgl/device/texture/texture.h"
#include "qmgl/effect/effect_file.h"
#include "qmgl/effect/effect_handle.h"
#include "qmgl/effect/effect_model.h"
#include "qmgl/effect/effect_system.h"
#include "system/memory/arenas.h"
#include "system/resource/graphics_setup_context.h"

namespace Effect {
namespace {

constexpr uint64_t kCountWord = 20;
constexpr uint64_t kOffsetTableWord = 32;
constexpr uint64_t kSizeTableWord = 36;
constexpr uint64_t kNameIndexWord = 40;
// The name index block keeps its own size at byte 12 (0: to the image end).
constexpr uint64_t kNameIndexSizeWord = 12;
constexpr uint64_t kFirstEffectEntry = 2;

// A test's look-up observer: set at its set-up, read by every look-up on any
// thread; relaxed, as the set-up precedes the effects it watches.
std::atomic<EffectDataResource::LookUpObserver> g_lookUpObserver{nullptr};
std::atomic<void*> g_lookUpContext{nullptr};

uint32_t ReadU32(const uint8_t* at)
{
    return bytes::U32(at);
}

bool Inside(uint64_t offset, uint64_t bytes, uint64_t size)
{
    return offset <= size && bytes <= size - offset;
}

}  // namespace

EffectDataResource::~EffectDataResource()
{
    ClearParsed();
}

void EffectDataResource::ClearParsed()
{
    for (qmgl::CEffectHandle*& effect : m_effects)
        if (effect != nullptr)
            effect->ReleaseReference();
    m_effects.clear();
    if (m_effectModel != nullptr)
        qmgl::CSafeResource::Release(m_effectModel);
    m_effectModel = nullptr;
    if (m_textures != nullptr)
        m_textures->ReleaseReference();
    m_textures = nullptr;
    m_entries.clear();
    m_nameIndexCopy.clear();
    m_nameIndex = {};
}

void EffectDataResource::Parse(System::GraphicsSetupContext* renderer)
{
    if (TakeImage())
        ParseImage(image, size, renderer != nullptr ? renderer->GetDevice() : nullptr);
    FreeImage();
}

void EffectDataResource::LoadModelAndTextures(const uint8_t* data, qmgl::CGraphicsDevice* device)
{
    if (device == nullptr)
        return;
    if (HasModelEntry()) {
        qmgl::CByteArrayInputStream stream;
        stream.Open(data, m_entries[0].offset, m_entries[0].size);
        m_effectModel = qmgl::LoadEffectModel(device, &stream, System::get_graphics_allocator(), nullptr);
    }
    // An absent texture entry reads as an empty stream, which makes no set.
    qmgl::CByteArrayInputStream stream;
    if (HasTextureEntry())
        stream.Open(data, m_entries[1].offset, m_entries[1].size);
    else
        stream.Open(data, 0, 0);
    m_textures = device->CreateTextureFromG1T(&stream);
}

void EffectDataResource::ParseImage(const uint8_t* data, uint64_t bytes, qmgl::CGraphicsDevice* device)
{
    ClearParsed();
    if (data == nullptr || bytes < kHeaderBytes)
        return;
    const uint64_t count = ReadU32(data + kCountWord);
    const uint64_t offsets = ReadU32(data + kOffsetTableWord);
    const uint64_t sizes = ReadU32(data + kSizeTableWord);
    if (count != 0 && offsets != 0 && sizes != 0 && count <= kMaxEntries && Inside(offsets, count * 4, bytes) &&
        Inside(sizes, count * 4, bytes)) {
        m_entries.resize(count);
        for (uint64_t k = 0; k < count; ++k) {
            Entry entry{ReadU32(data + offsets + k * 4), ReadU32(data + sizes + k * 4)};
            if (entry.offset == 0 || entry.size == 0 || !Inside(entry.offset, entry.size, bytes))
                entry = {};
            m_entries[k] = entry;
        }
    }
    LoadModelAndTextures(data, device);
    if (m_entries.size() > kFirstEffectEntry)
        m_effects.assign(m_entries.size() - kFirstEffectEntry, nullptr);

    const uint64_t names = ReadU32(data + kNameIndexWord);
    if (names != 0 && Inside(names, kNameIndexSizeWord + 4, bytes)) {
        uint64_t blockBytes = ReadU32(data + names + kNameIndexSizeWord);
        if (blockBytes == 0)
            blockBytes = bytes - names;
        if (Inside(names, blockBytes, bytes)) {
            m_nameIndexCopy.assign(data + names, data + names + blockBytes);
            m_nameIndex = qmx::data::NameIndexTable::FromData(m_nameIndexCopy.data(), m_nameIndexCopy.size());
        }
    }

    // Without a system (tools, tests) the prototypes are attached to none.
    qmgl::CEffectSystem* system = GetEffectSystem();
    for (size_t k = 0; k < m_effects.size(); ++k) {
        const Entry& entry = m_entries[k + kFirstEffectEntry];
        if (entry.size == 0)
            continue;
        qmgl::CByteArrayInputStream stream;
        stream.Open(data, entry.offset, entry.size);
        qmgl::CEffectFile* file = qmgl::LoadEffectFile(&stream, System::get_effect_allocator());
        if (file == nullptr)
            continue;
        qmgl::CEffectHandle* effect =
            system != nullptr ? system->CreateEffectHandleFromData(file, m_textures, System::get_effect_allocator())
                              : qmgl::CEffectHandle::Build(file, System::get_effect_allocator(), nullptr);
        file->ReleaseReference();
        if (effect == nullptr)
            continue;
        if (system == nullptr && m_textures != nullptr)
            effect->SetTexturePack(m_textures);
        if (m_effectModel != nullptr)
            effect->SetModel(m_effectModel);
        m_effects[k] = effect;
    }
}

const qmgl::CEffectHandle* EffectDataResource::GetEffect(int32_t index) const
{
    return index >= 0 && static_cast<size_t>(index) < m_effects.size() ? m_effects[index] : nullptr;
}

void EffectDataResource::SetEffect(int32_t index, qmgl::CEffectHandle* prototype)
{
    if (index < 0)
        return;
    if (static_cast<size_t>(index) >= m_effects.size())
        m_effects.resize(static_cast<size_t>(index) + 1, nullptr);
    if (prototype != nullptr)
        prototype->AddReference();
    if (m_effects[index] != nullptr)
        m_effects[index]->ReleaseReference();
    m_effects[index] = prototype;
}

void EffectDataResource::SetLookUpObserver(LookUpObserver observer, void* context)
{
    g_lookUpContext.store(context, std::memory_order_relaxed);
    g_lookUpObserver.store(observer, std::memory_order_relaxed);
}

int32_t EffectDataResource::FindEffect(const char* name) const
{
    const LookUpObserver observer = g_lookUpObserver.load(std::memory_order_relaxed);
    if (name != nullptr && observer != nullptr)
        observer(*this, name, g_lookUpContext.load(std::memory_order_relaxed));
    if (name == nullptr || m_nameIndex.slotCount == 0)
        return -1;
    const qmx::data::ByteRange strings = qmx::data::NameIndexTable::GetDataAfterSlots(m_nameIndex);
    const qmx::data::NameIndexTable::Compare compare{&qmx::data::NameIndexTable::CompareEntry, &strings};
    const qmx::data::NameIndexTable::Result found =
        qmx::data::NameIndexTable::Find(m_nameIndex, qmx::data::Name{name, std::strlen(name)}, compare);
    if (!qmx::data::NameIndexTable::IsFound(found) || found.entry > 0x7FFFFFFF)
        return -1;
    return static_cast<int32_t>(found.entry);
}

}  // namespace Effect
