// How a layout refers to its bound resources: textures and data resources
// that supply a texture (both counted), and raw user pointers (not counted).
// S_RESOURCE_BINDING is the value a dictionary entry and a binding pass
// around; ResourceHandle is the compact form kept inside panes and entries.
//
// Thread rules: changed by the thread that owns the layout. Counted
// resources shared with the render thread (thread-safe resources) are
// counted under the engine's lock; others by their plain count.
#pragma once
#include <cstdint>

namespace qmgl {
class CResource;
}

namespace qmgl::scl {

enum ResourceKind : int32_t {
    kResourceNone = -1,
    kResourceRaw = 0,           // a user pointer, not counted
    kResourceTexture = 1,       // counted
    kResourceDataTexture = 2,   // a data resource that supplies a texture; counted
};

struct S_RESOURCE_BINDING {
    int32_t kind = kResourceNone;
    void* pointer = nullptr;  // a CResource for the counted kinds
    void* owner = nullptr;    // the layout that made the binding
    int32_t index = -1;       // the dictionary entry, -1 none

    // Kind -1, null pointers, the given index.
    void Init(int32_t entryIndex);
    // Kind -1, index -1, null pointers.
    void Reset();
    // Drops the reference of a counted kind, then Reset.
    void Release();
};

// Takes and drops one reference the way the resource is counted.
void RetainResource(CResource* resource);
void ReleaseResource(CResource* resource);

class ResourceHandle {
public:
    ResourceHandle() = default;
    // Kind 0 keeps the pointer as raw; kinds 1 and 2 take a reference.
    explicit ResourceHandle(const S_RESOURCE_BINDING& binding) { Assign(binding); }
    ResourceHandle(const ResourceHandle&) = delete;
    ResourceHandle& operator=(const ResourceHandle&) = delete;
    ~ResourceHandle() { Release(); }


    // Drops a counted reference, then empties the handle.
    void Release();
    // Each does nothing unless the handle is empty (false then).
    bool SetRaw(void* pointer);
    bool SetTexture(CResource* texture);
    bool SetDataResource(CResource* resource);
    bool Assign(const S_RESOURCE_BINDING& binding);
    // Fills kind and pointer (taking a new reference for the counted kinds)
    // and the owner; an empty handle leaves the kind as the caller set it.
    void ToBinding(S_RESOURCE_BINDING* binding, void* owner) const;

    bool IsEmpty() const { return !m_texture && !m_dataResource && !m_raw; }
    void* GetPointer() const { return m_pointer; }
    bool HoldsTexture() const { return m_texture; }
    bool HoldsDataResource() const { return m_dataResource; }
    bool HoldsRaw() const { return m_raw; }

private:
    void* m_pointer = nullptr;
    bool m_texture = false;
    bool m_dataResource = false;
    bool m_raw = false;
};

// The per-texture reference slot of a pane: kind -1, no pointers, index -1 at first.
struct S_TEXTURE_REFERENCE_SLOT {
    int32_t kind = kResourceNone;
    void* first = nullptr;
    void* second = nullptr;
    int16_t index = -1;
};

}  // namespace qmgl::scl
