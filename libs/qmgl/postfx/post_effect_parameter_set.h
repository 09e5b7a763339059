// One user's values for a package instance: a chain of nodes, each holding
// a parameter's value (or, with type code 85, a render target's texture)
// and a changed mark that the package clears when it has copied the node.
//
// This header holds the node layout and the chain the package reads; the
// set's creation from an instance and its write operations build on it.
//
// Thread rules: render thread only.
#pragma once
#include <climits>
#include <cstdint>
#include <cstring>

#include "qmgl/core/resource.h"

namespace qmgl {

struct S_TEXTURE;

// The node index of a user node (not a package parameter or target).
constexpr uint32_t kUserNodeIndex = INT_MAX;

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

class CPostEffectParameterSet : public CResource {
public:
    CPostEffectParameterSet() = default;
    ~CPostEffectParameterSet() override = default;

    // Sets made in place have no memory of their own to give back.
    void Destroy() override { this->~CPostEffectParameterSet(); }

    S_POST_EFFECT_PARAMETER_NODE* GetFirstNode() const { return m_first; }
    // The chain the set reads from (null: empty). Not owned.
    void SetNodes(S_POST_EFFECT_PARAMETER_NODE* first) { m_first = first; }

private:
    S_POST_EFFECT_PARAMETER_NODE* m_first = nullptr;
};

}  // namespace qmgl
