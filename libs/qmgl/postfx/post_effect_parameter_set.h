// One user's values for a package instance: a chain of nodes, each holding
// a parameter's value (or, with type code 85, an input target's texture)
// and a changed mark that the package clears when it has copied the node,
// followed by the user's own nodes; and the set's private render targets
// (the package's kind-4 targets), which the instance puts into its texture
// table when it runs.
//
// Nodes are laid one after the other in the set's node area, each taking
// its 32-byte head and its value rounded up to 8 bytes plus 4, so that every
// head (with its next pointer) and every value is 8-byte aligned. A set
// holds at most 256 nodes; positions are 0 .. node count - 1.
//
// Thread rules: render thread only; the owner writes values between runs.
#pragma once
#include <climits>
#include <cstdint>
#include <cstring>

#include "qmgl/core/resource.h"

namespace qmgl {

class CPostEffectInstance;
class CTexture;
class IMemoryAllocator;
struct S_TEXTURE;

// The node index of a user node (not a package parameter or target).
constexpr uint32_t kUserNodeIndex = INT_MAX;
// Lookups that find nothing report this type.
constexpr uint32_t kNoNodeType = INT_MAX;
// The most nodes a set holds (positions are one byte wide elsewhere).
constexpr uint32_t kMaxParameterNodes = 256;

// A 32-byte head; the value follows it.
struct S_POST_EFFECT_PARAMETER_NODE {
    uint32_t nameHash;
    uint32_t semanticHash;
    uint32_t index;         // parameter index, render-target index or kUserNodeIndex
    uint32_t type;          // type code; 85 for a texture node
    uint32_t elementCount;  // 0 counts as 1
    uint8_t changed;
    uint8_t unused[3];
    S_POST_EFFECT_PARAMETER_NODE* next;

    uint8_t* Value() { return reinterpret_cast<uint8_t*>(this + 1); }
    const uint8_t* Value() const { return reinterpret_cast<const uint8_t*>(this + 1); }
    // A texture node's value: the texture record bound for its target.
    S_TEXTURE* TextureValue() const
    {
        S_TEXTURE* texture;
        std::memcpy(&texture, Value(), sizeof(texture));
        return texture;
    }
};
static_assert(sizeof(S_POST_EFFECT_PARAMETER_NODE) == 32);

struct S_POST_EFFECT_PRIVATE_TARGET {
    int32_t index;         // render-target index
    CTexture* texture;     // one reference, or null
    const char* name;      // texts of the package's string table
    const char* semantic;
};
static_assert(sizeof(S_POST_EFFECT_PRIVATE_TARGET) == 32);

class CPostEffectParameterSet : public CResource {
public:
    // An empty set with nothing of its own (tests and in-place users).
    CPostEffectParameterSet() = default;
    ~CPostEffectParameterSet() override;

    // Bytes of one value of a type code (0 for a texture); a node's value
    // size is that times its element count (0 counting as 1).
    static uint32_t ElementSize(uint32_t type);
    // The room a caller reserves for a user node of this shape.
    static uint32_t NodeSize(uint32_t type, uint32_t elementCount);
    // Bytes a node with a value of `valueSize` bytes takes in the node area.
    static uint64_t NodeStep(uint64_t valueSize);

    // A set for `instance` with `size` bytes for its nodes and private
    // targets, reference count 1; null (everything released) when memory is
    // short, the nodes do not fit, there would be more than 256, or a
    // private target cannot be had. Null allocator: the engine context's.
    static CPostEffectParameterSet* Create(IMemoryAllocator* allocator, CPostEffectInstance* instance, uint64_t size);
    // An empty set in `memory` (no instance, no node area) with count 1.
    static CPostEffectParameterSet* Construct(void* memory);
    // On an empty set: takes the instance, the node area of `capacity`
    // bytes (8-byte aligned) and builds the nodes; false when they do not fit.
    bool Bind(CPostEffectInstance* instance, uint32_t capacity, void* nodeArea);
    // Acquires every kind-4 target again (previous textures released); false
    // when one cannot be had.
    bool AcquirePrivateTargets();
    // Releases the instance and the private targets, then frees the set when
    // it has an allocator.
    void Destroy() override;

    // --- nodes ------------------------------------------------------------------------------
    S_POST_EFFECT_PARAMETER_NODE* AddNode(uint32_t valueSize, const char* name, const char* semantic, uint32_t index,
                                          uint32_t type, uint32_t elementCount);
    // The new node's position, or -1 (a value of 0 bytes, no room, or 256 nodes already).
    int32_t AddUserNode(const char* name, uint32_t type, uint32_t elementCount);
    int32_t FindNodeByName(const char* name) const;
    int32_t FindNodeBySemantic(const char* semantic) const;
    S_POST_EFFECT_PARAMETER_NODE* GetNodeAt(int32_t position) const;

    // The value's address and its size, type and count; null, 0, INT_MAX, 0 without a match.
    void* GetValueByName(const char* name, uint32_t* size, uint32_t* type, uint32_t* count) const;
    void* GetValueBySemantic(const char* semantic, uint32_t* size, uint32_t* type, uint32_t* count) const;
    void* GetValueAt(int32_t position, uint32_t* size, uint32_t* type, uint32_t* count) const;
    static void* GetNodeInfo(S_POST_EFFECT_PARAMETER_NODE* node, uint32_t* size, uint32_t* type, uint32_t* count,
                             uint8_t* changed);
    // The texture a texture node holds for a target of the package, or null.
    S_TEXTURE* GetTextureAt(int32_t position) const;

    // Writes: the length must equal the package parameter's size; user nodes
    // are written through the address the reads return.
    bool SetParameter(const char* name, const void* bytes, uint32_t length);
    bool SetParameterBySemantic(const char* semantic, const void* bytes, uint32_t length);
    bool SetValueAt(int32_t position, const void* bytes, uint32_t length);
    bool SetNodeValue(S_POST_EFFECT_PARAMETER_NODE* node, const void* bytes, uint32_t length);
    // Texture writes go only to texture nodes of targets the package has.
    bool SetTexture(const char* name, S_TEXTURE* texture);
    bool SetTextureBySemantic(const char* semantic, S_TEXTURE* texture);
    bool SetTextureAt(int32_t position, S_TEXTURE* texture);
    bool SetTextureNode(S_POST_EFFECT_PARAMETER_NODE* node, S_TEXTURE* texture);

    S_POST_EFFECT_PARAMETER_NODE* GetFirstNode() const { return m_first; }
    // The chain the set reads from (null: empty). Not owned.
    void SetNodes(S_POST_EFFECT_PARAMETER_NODE* first) { m_first = first; }
    uint32_t GetNodeCount() const { return m_nodeCount; }
    uint32_t GetUsedBytes() const { return m_used; }
    uint32_t GetCapacity() const { return m_capacity; }

    uint32_t GetPrivateTargetCount() const { return m_privateCount; }
    S_POST_EFFECT_PRIVATE_TARGET* GetPrivateTarget(uint32_t index) const
    {
        return index < m_privateCount ? &m_privateTargets[index] : nullptr;
    }
    CPostEffectInstance* GetInstance() const { return m_instance; }

private:
    S_POST_EFFECT_PARAMETER_NODE* AddHashedNode(uint32_t valueSize, uint32_t nameHash, uint32_t semanticHash,
                                                uint32_t index, uint32_t type, uint32_t elementCount);
    int32_t FindNodeByHash(uint32_t hash, bool bySemantic) const;
    // Bytes a node's value may take; 0 for a node outside the node area.
    uint64_t NodeRoom(const S_POST_EFFECT_PARAMETER_NODE* node) const;
    bool BuildNodes();
    void SetInstance(CPostEffectInstance* instance);

    IMemoryAllocator* m_allocator = nullptr;  // null: nothing to free
    uint8_t* m_nodeArea = nullptr;
    uint32_t m_capacity = 0;
    uint32_t m_used = 0;
    uint32_t m_nodeCount = 0;
    S_POST_EFFECT_PARAMETER_NODE* m_first = nullptr;
    S_POST_EFFECT_PARAMETER_NODE* m_last = nullptr;
    S_POST_EFFECT_PRIVATE_TARGET* m_privateTargets = nullptr;
    uint32_t m_privateCount = 0;
    CPostEffectInstance* m_instance = nullptr;  // one reference, or null
};

}  // namespace qmgl
