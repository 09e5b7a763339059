#include "qmgl/postfx/post_effect_parameter_set.h"

#include <new>

#include "qmgl/core/engine_context.h"
#include "qmgl/core/memory_allocator.h"
#include "qmgl/device/texture/texture.h"
#include "qmgl/postfx/post_effect_constants.h"
#include "qmgl/postfx/post_effect_instance.h"
#include "qmgl/postfx/post_effect_name.h"
#include "qmgl/postfx/post_effect_package.h"
#include "qmgl/postfx/post_effect_system.h"
#include "qmgl/postfx/post_effect_tags.h"
#include "qmgl/postfx/post_effect_target_pool.h"

namespace qmgl {
namespace {

// A node's head as the room calculation counts it: 32 bytes and 4 spare.
constexpr uint64_t kNodeHeadRoom = 36;
// What a caller reserves per node beyond its value.
constexpr uint32_t kNodeReserve = 40;
// Value size of a texture node: the texture pointer.
constexpr uint32_t kTextureNodeBytes = sizeof(S_TEXTURE*);

constexpr uint64_t RoundNodeBytes(uint64_t value) { return (value + 7) & ~uint64_t{7}; }

void ClearOutputs(uint32_t* size, uint32_t* type, uint32_t* count)
{
    if (size != nullptr)
        *size = 0;
    if (type != nullptr)
        *type = kNoNodeType;
    if (count != nullptr)
        *count = 0;
}

uint32_t ValueSize(uint32_t type, uint32_t elementCount)
{
    if (type == kQpsTextureType)
        return kTextureNodeBytes;
    return CPostEffectParameterSet::ElementSize(type) * (elementCount != 0 ? elementCount : 1);
}

}  // namespace

uint32_t CPostEffectParameterSet::ElementSize(uint32_t type)
{
    return GetPostEffectElementSize(type);
}

uint32_t CPostEffectParameterSet::NodeSize(uint32_t type, uint32_t elementCount)
{
    return static_cast<uint32_t>(RoundNodeBytes(ValueSize(type, elementCount))) + kNodeReserve;
}

uint64_t CPostEffectParameterSet::NodeStep(uint64_t valueSize)
{
    // Rounded so that the next head's pointer and every value stay aligned.
    return RoundNodeBytes(valueSize + kNodeHeadRoom);
}

CPostEffectParameterSet::~CPostEffectParameterSet()
{
    for (uint32_t n = 0; n < m_privateCount; ++n) {
        if (m_privateTargets[n].texture != nullptr)
            m_privateTargets[n].texture->ReleaseReference();
        m_privateTargets[n].texture = nullptr;
    }
    SetInstance(nullptr);
}

void CPostEffectParameterSet::Destroy()
{
    IMemoryAllocator* allocator = m_allocator;
    this->~CPostEffectParameterSet();
    if (allocator != nullptr)
        allocator->Free(this);
}

void CPostEffectParameterSet::SetInstance(CPostEffectInstance* instance)
{
    if (instance != nullptr)
        instance->AddReference();
    if (m_instance != nullptr)
        m_instance->ReleaseReference();
    m_instance = instance;
}

CPostEffectParameterSet* CPostEffectParameterSet::Construct(void* memory)
{
    if (memory == nullptr)
        return nullptr;
    auto* set = new (memory) CPostEffectParameterSet();
    set->SetReferenceCount(1);
    return set;
}

CPostEffectParameterSet* CPostEffectParameterSet::Create(IMemoryAllocator* allocator, CPostEffectInstance* instance,
                                                         uint64_t size)
{
    if (allocator == nullptr) {
        CEngineContext* context = GetEngineContext();
        allocator = context != nullptr ? context->GetAllocator() : nullptr;
    }
    if (allocator == nullptr || instance == nullptr || instance->GetPackage() == nullptr)
        return nullptr;
    const uint32_t privateCount = instance->GetPackage()->CountRenderTargetsOfKind(kPostEffectPrivateKind);
    const uint64_t privateBytes = uint64_t{privateCount} * sizeof(S_POST_EFFECT_PRIVATE_TARGET);
    if (size < privateBytes || size - privateBytes > UINT32_MAX)
        return nullptr;
    const uint64_t head = RoundNodeBytes(sizeof(CPostEffectParameterSet));
    void* memory = allocator->AllocateCleared(head + size, &kPostEffectTag);
    if (memory == nullptr)
        return nullptr;
    CPostEffectParameterSet* set = Construct(memory);
    set->m_allocator = allocator;
    // The private targets lie first so that the node area starts aligned.
    uint8_t* area = static_cast<uint8_t*>(memory) + head;
    set->m_privateTargets = reinterpret_cast<S_POST_EFFECT_PRIVATE_TARGET*>(area);
    set->m_privateCount = privateCount;
    for (uint32_t n = 0; n < privateCount; ++n)
        set->m_privateTargets[n] = S_POST_EFFECT_PRIVATE_TARGET{-1, nullptr, nullptr, nullptr};
    if (!set->Bind(instance, static_cast<uint32_t>(size - privateBytes), area + privateBytes) ||
        !set->AcquirePrivateTargets()) {
        set->ReleaseReference();
        return nullptr;
    }
    return set;
}

bool CPostEffectParameterSet::Bind(CPostEffectInstance* instance, uint32_t capacity, void* nodeArea)
{
    if (instance == nullptr || m_first != nullptr || (reinterpret_cast<uintptr_t>(nodeArea) & 7u) != 0)
        return false;
    SetInstance(instance);
    m_nodeArea = static_cast<uint8_t*>(nodeArea);
    m_capacity = nodeArea != nullptr ? capacity : 0;
    m_used = 0;
    m_nodeCount = 0;
    return BuildNodes();
}

bool CPostEffectParameterSet::BuildNodes()
{
    const CPostEffectPackage* package = m_instance->GetPackage();
    for (uint32_t i = 0; i < package->GetParameterCount(); ++i) {
        S_POST_EFFECT_PARAMETER_INFO info;
        if (!package->GetParameterInfo(i, &info))
            continue;
        const S_QPS_PARAMETER* record = package->GetParameterRecord(i);
        S_POST_EFFECT_PARAMETER_NODE* node = AddHashedNode(info.size, record->nameHash, record->semanticHash, i,
                                                           info.type, record->elementCount);
        if (node == nullptr)
            return false;
        void* value = nullptr;
        uint32_t size = 0;
        if (package->GetParameterValue(i, &value, &size))
            SetNodeValue(node, value, size);
    }
    for (uint32_t i = 0; i < package->GetRenderTargetCount(); ++i) {
        const S_QPS_RENDER_TARGET* target = package->GetRenderTargetRecord(i);
        if (target->kind != kQpsInputTargetKind)
            continue;
        if (AddHashedNode(kTextureNodeBytes, target->nameHash, target->semanticHash, i, kQpsTextureType, 1) ==
            nullptr)
            return false;
    }
    return true;
}

bool CPostEffectParameterSet::AcquirePrivateTargets()
{
    if (m_privateCount == 0)
        return true;
    CPostEffectSystem* system = CPostEffectSystem::GetSingleton();
    if (m_instance == nullptr || system == nullptr)
        return false;
    const CPostEffectPackage* package = m_instance->GetPackage();
    uint32_t next = 0;
    for (uint32_t j = 0; j < package->GetRenderTargetCount() && next < m_privateCount; ++j) {
        const S_QPS_RENDER_TARGET* target = package->GetRenderTargetRecord(j);
        if (target->kind != kPostEffectPrivateKind)
            continue;
        CTexture* texture = system->AcquireTarget(m_instance, j);
        if (texture == nullptr)
            return false;
        S_POST_EFFECT_PRIVATE_TARGET& item = m_privateTargets[next++];
        if (item.texture != nullptr)
            item.texture->ReleaseReference();
        // The acquired reference becomes the item's.
        item.index = static_cast<int32_t>(j);
        item.texture = texture;
        item.name = package->GetText(target->name);
        item.semantic = target->semanticHash != 0 ? package->GetText(target->semantic) : nullptr;
    }
    return true;
}

S_POST_EFFECT_PARAMETER_NODE* CPostEffectParameterSet::AddHashedNode(uint32_t valueSize, uint32_t nameHash,
                                                                     uint32_t semanticHash, uint32_t index,
                                                                     uint32_t type, uint32_t elementCount)
{
    const uint64_t step = NodeStep(valueSize);
    if (m_nodeArea == nullptr || m_nodeCount >= kMaxParameterNodes || m_used + step > m_capacity)
        return nullptr;
    auto* node = reinterpret_cast<S_POST_EFFECT_PARAMETER_NODE*>(m_nodeArea + m_used);
    *node = S_POST_EFFECT_PARAMETER_NODE{nameHash, semanticHash, index, type, elementCount, 0, {}, nullptr};
    std::memset(node->Value(), 0, valueSize);
    if (m_last != nullptr)
        m_last->next = node;
    else
        m_first = node;
    m_last = node;
    m_used += static_cast<uint32_t>(step);
    ++m_nodeCount;
    return node;
}

S_POST_EFFECT_PARAMETER_NODE* CPostEffectParameterSet::AddNode(uint32_t valueSize, const char* name,
                                                               const char* semantic, uint32_t index, uint32_t type,
                                                               uint32_t elementCount)
{
    return AddHashedNode(valueSize, HashPostEffectName(name), HashPostEffectName(semantic), index, type,
                         elementCount);
}

int32_t CPostEffectParameterSet::AddUserNode(const char* name, uint32_t type, uint32_t elementCount)
{
    const uint32_t size = ValueSize(type, elementCount);
    if (size == 0 || AddNode(size, name, nullptr, kUserNodeIndex, type, elementCount) == nullptr)
        return -1;
    return static_cast<int32_t>(m_nodeCount - 1);
}

uint64_t CPostEffectParameterSet::NodeRoom(const S_POST_EFFECT_PARAMETER_NODE* node) const
{
    // Nodes lie in creation order, so a node's room ends where the next begins.
    const uint8_t* end = node->next != nullptr ? reinterpret_cast<const uint8_t*>(node->next) : m_nodeArea + m_used;
    const uint8_t* value = node->Value();
    if (m_nodeArea == nullptr || value < m_nodeArea || end < value)
        return 0;
    return static_cast<uint64_t>(end - value);
}

int32_t CPostEffectParameterSet::FindNodeByHash(uint32_t hash, bool bySemantic) const
{
    int32_t position = 0;
    for (const S_POST_EFFECT_PARAMETER_NODE* node = m_first; node != nullptr; node = node->next, ++position) {
        if ((bySemantic ? node->semanticHash : node->nameHash) == hash)
            return position;
    }
    return -1;
}

int32_t CPostEffectParameterSet::FindNodeByName(const char* name) const
{
    return name != nullptr ? FindNodeByHash(HashPostEffectName(name), false) : -1;
}

int32_t CPostEffectParameterSet::FindNodeBySemantic(const char* semantic) const
{
    return semantic != nullptr ? FindNodeByHash(HashPostEffectName(semantic), true) : -1;
}

S_POST_EFFECT_PARAMETER_NODE* CPostEffectParameterSet::GetNodeAt(int32_t position) const
{
    // Positions past the last node name nothing (they never wrap).
    if (position < 0)
        return nullptr;
    S_POST_EFFECT_PARAMETER_NODE* node = m_first;
    for (int32_t n = 0; node != nullptr && n < position; ++n)
        node = node->next;
    return node;
}

void* CPostEffectParameterSet::GetNodeInfo(S_POST_EFFECT_PARAMETER_NODE* node, uint32_t* size, uint32_t* type,
                                           uint32_t* count, uint8_t* changed)
{
    if (node == nullptr) {
        ClearOutputs(size, type, count);
        if (changed != nullptr)
            *changed = 0;
        return nullptr;
    }
    if (size != nullptr)
        *size = ValueSize(node->type, node->elementCount);
    if (type != nullptr)
        *type = node->type;
    if (count != nullptr)
        *count = node->elementCount;
    if (changed != nullptr)
        *changed = node->changed;
    return node->Value();
}

void* CPostEffectParameterSet::GetValueAt(int32_t position, uint32_t* size, uint32_t* type, uint32_t* count) const
{
    return GetNodeInfo(GetNodeAt(position), size, type, count, nullptr);
}

void* CPostEffectParameterSet::GetValueByName(const char* name, uint32_t* size, uint32_t* type,
                                              uint32_t* count) const
{
    return GetValueAt(FindNodeByName(name), size, type, count);
}

void* CPostEffectParameterSet::GetValueBySemantic(const char* semantic, uint32_t* size, uint32_t* type,
                                                  uint32_t* count) const
{
    return GetValueAt(FindNodeBySemantic(semantic), size, type, count);
}

S_TEXTURE* CPostEffectParameterSet::GetTextureAt(int32_t position) const
{
    const S_POST_EFFECT_PARAMETER_NODE* node = GetNodeAt(position);
    if (node == nullptr || node->type != kQpsTextureType || m_instance == nullptr ||
        node->index >= m_instance->GetPackage()->GetRenderTargetCount())
        return nullptr;
    return node->TextureValue();
}

bool CPostEffectParameterSet::SetNodeValue(S_POST_EFFECT_PARAMETER_NODE* node, const void* bytes, uint32_t length)
{
    if (node == nullptr || bytes == nullptr || m_instance == nullptr)
        return false;
    S_POST_EFFECT_PARAMETER_INFO info;
    if (!m_instance->GetPackage()->GetParameterInfo(node->index, &info) || info.size != length ||
        length > NodeRoom(node))
        return false;
    std::memcpy(node->Value(), bytes, length);
    node->changed = 1;
    return true;
}

bool CPostEffectParameterSet::SetParameter(const char* name, const void* bytes, uint32_t length)
{
    return SetNodeValue(GetNodeAt(FindNodeByName(name)), bytes, length);
}

bool CPostEffectParameterSet::SetParameterBySemantic(const char* semantic, const void* bytes, uint32_t length)
{
    return SetNodeValue(GetNodeAt(FindNodeBySemantic(semantic)), bytes, length);
}

bool CPostEffectParameterSet::SetValueAt(int32_t position, const void* bytes, uint32_t length)
{
    return SetNodeValue(GetNodeAt(position), bytes, length);
}

bool CPostEffectParameterSet::SetTextureNode(S_POST_EFFECT_PARAMETER_NODE* node, S_TEXTURE* texture)
{
    if (node == nullptr || node->type != kQpsTextureType || m_instance == nullptr ||
        node->index >= m_instance->GetPackage()->GetRenderTargetCount())
        return false;
    std::memcpy(node->Value(), &texture, sizeof(texture));
    node->changed = 1;
    return true;
}

bool CPostEffectParameterSet::SetTexture(const char* name, S_TEXTURE* texture)
{
    return SetTextureNode(GetNodeAt(FindNodeByName(name)), texture);
}

bool CPostEffectParameterSet::SetTextureBySemantic(const char* semantic, S_TEXTURE* texture)
{
    return SetTextureNode(GetNodeAt(FindNodeBySemantic(semantic)), texture);
}

bool CPostEffectParameterSet::SetTextureAt(int32_t position, S_TEXTURE* texture)
{
    return SetTextureNode(GetNodeAt(position), texture);
}

}  // namespace qmgl
