// Resource handles: small counted layout resources that each hold one
// reference on a shared object of the layout system's resource manager
// (layout_resource_manager.h), so that a layout can keep it alive and walk
// it. Handles 1 and 2 wrap the manager's two visitable objects, handle 3
// its drawable.
//
// Lifetime: Create hands out one reference. The last release clears the
// handle (dropping the object's reference) and, with no dependent left,
// gives its memory back to the allocator it came from.
//
// Thread rules: single-threaded; plain counts.
#pragma once
#include <cstdint>

#include "qmgl/scl/resource/layout_resource.h"
#include "qmgl/scl/resource/layout_resource_manager.h"

namespace qmgl {
class IMemoryAllocator;
}

namespace qmgl::scl {

namespace prvt {

template <class Object>
class CLayoutResourceHandleT : public CLayoutResource {
public:
    IMemoryAllocator* GetHandleAllocator() const { return m_handleAllocator; }
    Object* GetObject() const { return m_object; }

protected:
    CLayoutResourceHandleT(IMemoryAllocator* allocator, Object* object)
    {
        Clear();
        m_handleAllocator = allocator;
        m_object = object;
    }
    ~CLayoutResourceHandleT() override
    {
        Clear();
        m_object = nullptr;
    }

    // Drops the reference on the object (only a handle that came from an allocator holds one).
    void Clear() override
    {
        if (m_handleAllocator != nullptr && m_object != nullptr) {
            Object* object = m_object;
            m_object = nullptr;
            object->ReleaseReference();
        }
    }

    IMemoryAllocator* m_handleAllocator = nullptr;
    Object* m_object = nullptr;
};

}  // namespace prvt

class CLayoutResourceHandle1 final : public prvt::CLayoutResourceHandleT<CSharedLayoutObject> {
public:
    // Wraps the manager's first object (one more reference on it); null when
    // the manager has none or the handle cannot be allocated (the object's
    // reference is then given back).
    static CLayoutResourceHandle1* Create(IMemoryAllocator* allocator, const CLayoutResourceManager* source);
    // Forwards the visitor to the object; true for an emptied handle.
    bool Visit(ILayoutObjectVisitor* visitor) const;

protected:
    void Free() override;

private:
    using CLayoutResourceHandleT::CLayoutResourceHandleT;
    ~CLayoutResourceHandle1() override = default;
};

class CLayoutResourceHandle2 final : public prvt::CLayoutResourceHandleT<CSharedLayoutObject> {
public:
    // The same over the manager's second object.
    static CLayoutResourceHandle2* Create(IMemoryAllocator* allocator, const CLayoutResourceManager* source);
    bool Visit(ILayoutObjectVisitor* visitor) const;

protected:
    void Free() override;

private:
    using CLayoutResourceHandleT::CLayoutResourceHandleT;
    ~CLayoutResourceHandle2() override = default;
};

class CLayoutResourceHandle3 final : public prvt::CLayoutResourceHandleT<CSharedLayoutDrawable> {
public:
    // The same over the manager's drawable; the visit is the drawable's own.
    static CLayoutResourceHandle3* Create(IMemoryAllocator* allocator, const CLayoutResourceManager* source);
    bool Visit(ILayoutObjectVisitor* visitor) const;

protected:
    void Free() override;

private:
    using CLayoutResourceHandleT::CLayoutResourceHandleT;
    ~CLayoutResourceHandle3() override = default;
};

}  // namespace qmgl::scl
