#include "qmgl/effect/effect_object.h"

#include <cstring>

#include "qmgl/core/file/stream/input_stream.h"

namespace qmgl {
namespace {

// Bit 15 of a code: the top bit of the class byte, set for the object's
// own class 0x80.
constexpr uint32_t kObjectClassBit = 0x8000;

}  // namespace

CEffectObject::CEffectObject(CEffectInstance* instance, int32_t kind)
    : m_instance(instance), m_owner(instance), m_kind(kind)
{
}

CEffectObject::~CEffectObject() = default;

bool CEffectObject::LoadFromStream(CInputStream* stream, IMemoryAllocator* allocator, void* /*arg*/)
{
    m_allocator = allocator;
    if (stream->Read(&m_matrix, 0, sizeof(m_matrix)) != sizeof(m_matrix))
        return false;
    return ReadBlock16(&m_timing, stream);
}

const uint8_t* CEffectObject::LoadFromImage(const uint8_t* position, const uint8_t* end, IMemoryAllocator* allocator,
                                            void* /*arg*/)
{
    m_allocator = allocator;
    if (position == nullptr || end < position || static_cast<uint64_t>(end - position) < kEffectObjectBaseBytes)
        return nullptr;
    std::memcpy(&m_matrix, position, sizeof(m_matrix));
    return CopyBlock16(&m_timing, position + sizeof(m_matrix));
}

void CEffectObject::Rewind()
{
    m_timing.flags &= ~kEffectFlagStarted;
    m_timing.time = 0.0f;
    m_timing.startDelay = 0.0f;
}

void CEffectObject::HandleMessage(uint32_t code, S_EFFECT_MESSAGE_CELL* cell)
{
    if ((code & kObjectClassBit) == 0 || cell == nullptr)
        return;
    switch (EffectMessageCommand(code)) {
    case 0:
        SetEnabledBit(cell->i32 != 0);
        break;
    case 1:
        Rewind();
        break;
    case 2:
        OnCommand2(cell->u64);
        break;
    case 3:
        OnCommand3(cell->u64);
        break;
    case 4:
        Enable(cell->f32);
        break;
    case 5:
        RequestSpawn(cell->u64);
        break;
    case 6:
        OnCommand6(cell->u64);
        break;
    default:
        break;
    }
}

bool CEffectObject::DispatchGpu(void*, float, int32_t, int32_t, void*)
{
    return false;
}

bool CEffectObject::DrawGpu(CDisplayListContext*, float, void*, int32_t, void*)
{
    return false;
}

bool CEffectObject::ProcessGpu(const CCamera*, int32_t)
{
    return false;
}

bool CEffectObject::AttachToSystem(CEffectSystem*)
{
    return false;
}

uint32_t CEffectObject::CollectType10(void*, void*, uint32_t)
{
    return 0;
}

uint32_t CEffectObject::CollectType10Commands(CDisplayListContext*, void*, uint32_t)
{
    return 0;
}

uint32_t CEffectObject::CollectType11(void*, void*, uint32_t)
{
    return 0;
}

uint32_t CEffectObject::CollectType11Commands(CDisplayListContext*, void*, uint32_t)
{
    return 0;
}

void CEffectObject::SetEnabledBit(bool on)
{
    if (on)
        m_timing.flags |= kEffectFlagEnabled;
    else
        m_timing.flags &= ~kEffectFlagEnabled;
}

void CEffectObject::CopyBaseFrom(const CEffectObject& other)
{
    m_allocator = other.m_allocator;
    m_matrix = other.m_matrix;
    m_timing = other.m_timing;
    m_kind = other.m_kind;
}

bool ReadBlock16(void* block, CInputStream* stream)
{
    return stream->Read(block, 0, 16) == 16;
}

const uint8_t* CopyBlock16(void* destination, const uint8_t* source)
{
    std::memcpy(destination, source, 16);
    return source + 16;
}

}  // namespace qmgl
