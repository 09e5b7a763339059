#include "qmgl/effect/effect_instance.h"

#include <cstring>

#include "qmgl/core/file/stream/input_stream.h"
#include "qmgl/core/math/matrix_ops.h"
#include "qmgl/core/memory_allocator.h"
#include "qmgl/effect/effect_object_factory.h"
#include "qmgl/effect/effect_tags.h"

namespace qmgl {

CEffectInstance::CEffectInstance()
{
    m_context[0] = static_cast<IModelAttachment*>(this);
}

CEffectInstance::~CEffectInstance()
{
    ReleaseObjects();
}

bool CEffectInstance::BeginBuild(IMemoryAllocator* allocator, uint32_t count)
{
    ReleaseObjects();
    m_allocator = allocator;
    m_context[0] = static_cast<IModelAttachment*>(this);
    if (count == 0)
        return true;
    if (allocator == nullptr)
        return false;
    void* array = allocator->AllocateCleared(uint64_t{count} * sizeof(CEffectObject*), &kEffectTag);
    if (array == nullptr)
        return false;
    m_objects = static_cast<CEffectObject**>(array);
    return true;
}

bool CEffectInstance::CopyFrom(const CEffectInstance& source, IMemoryAllocator* allocator, void* arg)
{
    if (&source == this)
        return false;
    m_localMatrix = source.m_localMatrix;
    m_timing = source.m_timing;
    if (!BeginBuild(allocator, source.m_objectCount))
        return false;
    for (uint32_t i = 0; i < source.m_objectCount; ++i) {
        CEffectObject* clone = source.m_objects[i]->Clone(this, allocator, arg);
        if (clone == nullptr)
            return false;
        m_objects[i] = clone;
        m_objectCount = i + 1;
    }
    return true;
}

const uint8_t* CEffectInstance::LoadFromImage(const uint8_t* record, const uint8_t* end, IMemoryAllocator* allocator,
                                              void* arg)
{
    if (record == nullptr || end < record || static_cast<uint64_t>(end - record) < kEffectInstanceRecordBytes) {
        BeginBuild(allocator, 0);
        return nullptr;
    }
    std::memcpy(&m_localMatrix, record, sizeof(m_localMatrix));
    const uint8_t* position = CopyBlock16(&m_timing, record + sizeof(m_localMatrix));
    uint32_t count = 0;
    std::memcpy(&count, position, sizeof(count));
    position += sizeof(count);
    // The count sizes an allocation: it must be one the records after it
    // can actually fill.
    const uint64_t room = static_cast<uint64_t>(end - position);
    if (count > kEffectInstanceMaxObjects || uint64_t{count} * kEffectObjectRecordMinBytes > room) {
        BeginBuild(allocator, 0);
        return nullptr;
    }
    if (!BeginBuild(allocator, count))
        return nullptr;
    for (uint32_t i = 0; i < count; ++i) {
        CEffectObject* object = CreateEffectObjectFromImage(&position, end, allocator, this, arg);
        if (object == nullptr)
            return nullptr;
        m_objects[i] = object;
        m_objectCount = i + 1;
        if (position == nullptr || position > end)
            return nullptr;
    }
    return position;
}

bool CEffectInstance::LoadFromStream(CInputStream* stream, IMemoryAllocator* allocator, void* arg)
{
    ReleaseObjects();
    m_allocator = allocator;
    m_context[0] = static_cast<IModelAttachment*>(this);
    if (stream->Read(&m_localMatrix, 0, sizeof(m_localMatrix)) != sizeof(m_localMatrix) ||
        !ReadBlock16(&m_timing, stream))
        return false;
    uint32_t count = 0;
    if (stream->Read(&count, 0, sizeof(count)) != sizeof(count) || count > kEffectInstanceMaxObjects)
        return false;
    if (!BeginBuild(allocator, count))
        return false;
    for (uint32_t i = 0; i < count; ++i) {
        CEffectObject* object = CreateEffectObjectFromStream(stream, allocator, this, arg);
        if (object == nullptr)
            return false;
        m_objects[i] = object;
        m_objectCount = i + 1;
    }
    return true;
}

void CEffectInstance::ReleaseObjects()
{
    for (uint32_t i = 0; i < m_objectCount; ++i)
        m_objects[i]->Destroy();
    if (m_objects != nullptr && m_allocator != nullptr)
        m_allocator->Free(m_objects);
    m_objects = nullptr;
    m_objectCount = 0;
}

void CEffectInstance::GetMatrix(int32_t joint, Math::Matrix44* out) const
{
    if (m_attachTarget != nullptr)
        m_attachTarget->MultiplyMatrix(joint + m_jointOffset, out, m_localMatrix);
    else
        *out = m_localMatrix;
}

void CEffectInstance::GetInverseMatrix(int32_t joint, Math::Matrix44* out) const
{
    if (m_attachTarget != nullptr) {
        GetMatrix(joint, out);
        (void)Matrix34InverseAffine(out, *out);
    } else {
        (void)Matrix34InverseAffine(out, m_localMatrix);
    }
}

void CEffectInstance::MultiplyMatrix(int32_t joint, Math::Matrix44* out, const Math::Matrix44& in) const
{
    Math::Matrix44 matrix;
    GetMatrix(joint, &matrix);
    *out = Math::MatrixMultiply(in, matrix);
}

void CEffectInstance::GetTransform(int32_t joint, Math::Matrix44* out) const
{
    GetMatrix(joint, out);
}

const Math::Matrix44* CEffectInstance::GetMatrixPointer(int32_t /*joint*/) const
{
    return m_attachTarget != nullptr ? nullptr : &m_localMatrix;
}

uint32_t CEffectInstance::GetModeWord() const
{
    return uint32_t{GetMode()} | (uint32_t{GetUpdateLatch()} << 8) | (uint32_t{GetDrawLatch()} << 16);
}

}  // namespace qmgl
