#include "qmgl/postfx/post_effect_system.h"

#include <new>

#include "qmgl/core/engine_context.h"
#include "qmgl/core/memory_allocator.h"
#include "qmgl/device/buffer/buffers.h"
#include "qmgl/device/graphics_device.h"
#include "qmgl/device/buffer/vertex_format.h"
#include "qmgl/postfx/post_effect_functor.h"
#include "qmgl/postfx/post_effect_functor_creator.h"
#include "qmgl/postfx/post_effect_name.h"
#include "qmgl/postfx/post_effect_tags.h"
#include "qmgl/postfx/post_effect_engine_creators.h"
#include "qmgl/postfx/post_effect_target_pool.h"
#include "qmgl/postfx/post_effect_texture_table.h"

namespace qmgl {
namespace {

// The process's system: the first one made, until it is destroyed.
CPostEffectSystem* s_singleton = nullptr;

// Four vertices {x, y, z, w, u, v, 0, 0} drawn as one strip.
constexpr float kQuadVertices[4][8] = {
    {0.0f, 0.0f, 0.5f, 1.0f, 0.0f, 0.0f, 0.0f, 0.0f},
    {0.0f, 1.0f, 0.5f, 1.0f, 0.0f, 1.0f, 0.0f, 0.0f},
    {1.0f, 0.0f, 0.5f, 1.0f, 1.0f, 0.0f, 0.0f, 0.0f},
    {1.0f, 1.0f, 0.5f, 1.0f, 1.0f, 1.0f, 0.0f, 0.0f},
};
static_assert(sizeof(kQuadVertices) == 4 * kPostEffectQuadStride);

// Position: four floats at 0; texture coordinate: two floats at 16.
constexpr uint8_t kElementTypeFloat4 = 3;
constexpr uint8_t kElementTypeFloat2 = 1;
constexpr uint8_t kSemanticPosition = 0;
constexpr uint8_t kSemanticTexCoord = 5;
constexpr S_VERTEX_ELEMENT kQuadElements[2] = {
    {0, 0, kElementTypeFloat4, 0, kSemanticPosition, 0},
    {0, 16, kElementTypeFloat2, 0, kSemanticTexCoord, 0},
};

}  // namespace

CPostEffectSystem::CPostEffectSystem(IMemoryAllocator* allocator, CGraphicsDevice* device)
    : m_allocator(allocator), m_device(device)
{
    if (m_device != nullptr)
        CSafeResource::AddRef(m_device);
}

CPostEffectSystem* CPostEffectSystem::Create(IMemoryAllocator* allocator, CGraphicsDevice* device)
{
    if (allocator == nullptr) {
        CEngineContext* context = GetEngineContext();
        allocator = context != nullptr ? context->GetAllocator() : nullptr;
    }
    if (allocator == nullptr || device == nullptr)
        return nullptr;
    void* memory = allocator->AllocateCleared(sizeof(CPostEffectSystem), &kPostEffectTag);
    if (memory == nullptr)
        return nullptr;
    auto* system = new (memory) CPostEffectSystem(allocator, device);
    system->SetReferenceCount(1);
    if (!system->Initialize()) {
        system->ReleaseReference();
        return nullptr;
    }
    if (s_singleton == nullptr)
        s_singleton = system;
    return system;
}

CPostEffectSystem* CPostEffectSystem::GetInstance(IMemoryAllocator* allocator, CGraphicsDevice* device)
{
    if (s_singleton != nullptr)
        return s_singleton;
    return Create(allocator, device);
}

CPostEffectSystem* CPostEffectSystem::GetSingleton()
{
    return s_singleton;
}

bool CPostEffectSystem::Initialize()
{
    m_quadFormat = m_device->AcquireVertexFormat(kQuadElements, 2);
    if (m_quadFormat != nullptr)
        m_quadBuffer = m_device->CreateVertexBuffer(kQuadVertices, sizeof(kQuadVertices), 0);
    for (IPostEffectFunctorCreator* creator : GetEngineFunctorCreators())
        AddCreator(creator);
    return m_quadFormat != nullptr && m_quadBuffer != nullptr;
}

void CPostEffectSystem::Destroy()
{
    for (IPostEffectFunctorCreator* creator : GetEngineFunctorCreators())
        creator->SetNext(nullptr);
    SetTargetPool(nullptr);
    SetTextureTable(nullptr);
    if (s_singleton == this)
        s_singleton = nullptr;
    for (CPostEffectVertexProgram*& program : m_programs) {
        if (program != nullptr)
            program->ReleaseReference();
        program = nullptr;
    }
    if (m_quadBuffer != nullptr)
        m_quadBuffer->ReleaseReference();
    if (m_quadFormat != nullptr)
        CSafeResource::Release(m_quadFormat);
    if (m_device != nullptr)
        CSafeResource::Release(m_device);
    IMemoryAllocator* allocator = m_allocator;
    this->~CPostEffectSystem();
    allocator->Free(this);
}

void CPostEffectSystem::SetTextureTable(CPostEffectTextureTable* table)
{
    if (table != nullptr)
        table->AddReference();
    if (m_textureTable != nullptr)
        m_textureTable->ReleaseReference();
    m_textureTable = table;
}

void CPostEffectSystem::AddCreator(IPostEffectFunctorCreator* creator)
{
    if (creator == nullptr)
        return;
    if (m_creators == nullptr) {
        m_creators = creator;
        return;
    }
    for (IPostEffectFunctorCreator* node = m_creators;; node = node->GetNext()) {
        if (node == creator)
            return;
        if (node->GetNext() == nullptr) {
            node->SetNext(creator);
            return;
        }
    }
}

uint32_t CPostEffectSystem::GetFunctorSize(const char* className) const
{
    const uint32_t hash = HashPostEffectName(className);
    for (IPostEffectFunctorCreator* node = m_creators; node != nullptr; node = node->GetNext()) {
        const uint32_t size = node->Size(hash);
        if (size != 0)
            return size;
    }
    return 0;
}

CPostEffectFunctor* CPostEffectSystem::CreateFunctor(void* memory, const char* className, uint64_t* size) const
{
    if (size != nullptr)
        *size = 0;
    const uint32_t hash = HashPostEffectName(className);
    for (IPostEffectFunctorCreator* node = m_creators; node != nullptr; node = node->GetNext()) {
        CPostEffectFunctor* functor = node->Construct(memory, hash);
        if (functor == nullptr)
            continue;
        if (size != nullptr)
            *size = node->Size(hash);
        functor->AddReference();
        return functor;
    }
    return nullptr;
}

uint32_t CPostEffectSystem::ProgramSlot(uint32_t familySelector, int32_t kind)
{
    return static_cast<uint32_t>(kind) + (familySelector < kPostEffectFamilyASelector ? kPostEffectSharedKinds : 0);
}

bool CPostEffectSystem::HasSharedProgram(uint32_t familySelector, int32_t kind) const
{
    return kind >= 0 && kind < kPostEffectSharedKinds && m_programs[ProgramSlot(familySelector, kind)] != nullptr;
}

CPostEffectVertexProgram* CPostEffectSystem::GetVertexProgram(uint32_t familySelector, int32_t kind,
                                                              const void* bytecode, uint64_t size)
{
    if (kind == kPostEffectOwnProgramKind) {
        CPostEffectVertexProgram* own = CPostEffectVertexProgram::Create(m_allocator, m_device, kind, bytecode, size);
        if (own != nullptr)
            own->SetQuad(m_quadBuffer, m_quadFormat);
        return own;
    }
    if (kind < 0 || kind >= kPostEffectSharedKinds)
        return nullptr;
    CPostEffectVertexProgram*& slot = m_programs[ProgramSlot(familySelector, kind)];
    if (slot == nullptr) {
        slot = CPostEffectVertexProgram::Create(m_allocator, m_device, kind, bytecode, size);
        if (slot == nullptr)
            return nullptr;
        slot->SetQuad(m_quadBuffer, m_quadFormat);
    }
    slot->AddReference();
    return slot;
}

}  // namespace qmgl
