// The shared objects of the layout system that resource handles wrap, and
// the manager that keeps them. Two kinds are counted objects that let a
// visitor walk them (animation resources and their relatives); the third is
// a drawable whose counted part is its second base, so that a draw item can
// come first in its layout.
//
// The manager holds one reference on each member it is given; the
// GetLayoutResourceRef forms hand a member out with one more reference for
// the caller (null passes through).
//
// Thread rules: used on the thread that owns the layout system; plain counts.
#pragma once
#include <cstdint>

#include "qmgl/core/resource.h"

namespace qmgl {
class IMemoryAllocator;
}

namespace qmgl::scl {

// Walks shared objects; false from a visit makes the walk answer false.
class ILayoutObjectVisitor {
public:
    virtual bool Visit(const void* object) = 0;

protected:
    ~ILayoutObjectVisitor() = default;
};

// Kinds 1 and 2: the count follows the vtable.
class CSharedLayoutObject : public CResource {
public:
    // Lets the visitor visit the object and its parts; true when every visit accepted.
    virtual bool Accept(ILayoutObjectVisitor* visitor) = 0;
};

// The first base of a shared drawable; its first virtual operation is the visit.
class ILayoutDrawable {
public:
    virtual bool VisitDrawable(ILayoutObjectVisitor* visitor) = 0;

protected:
    ~ILayoutDrawable() = default;
};

// Kind 3: a drawable first, counted second.
class CSharedLayoutDrawable : public ILayoutDrawable, public CResource {};

class CLayoutResourceManager final : public CResource {
public:
    // A manager from `allocator` (layout tag) with one reference; null on failure.
    static CLayoutResourceManager* Create(IMemoryAllocator* allocator);

    // Each keeps the new member (taking a reference; null accepted) and drops the old one.
    void SetAnimationObject(CSharedLayoutObject* object);
    void SetSecondObject(CSharedLayoutObject* object);
    void SetDrawable(CSharedLayoutDrawable* drawable);
    CSharedLayoutObject* GetAnimationObject() const { return m_animationObject; }
    CSharedLayoutObject* GetSecondObject() const { return m_secondObject; }
    CSharedLayoutDrawable* GetDrawable() const { return m_drawable; }
    // Drops every member.
    void Clear();

    void Destroy() override;

private:
    explicit CLayoutResourceManager(IMemoryAllocator* allocator) : m_allocator(allocator) {}
    ~CLayoutResourceManager() override { Clear(); }

    IMemoryAllocator* m_allocator;
    CSharedLayoutObject* m_animationObject = nullptr;
    CSharedLayoutObject* m_secondObject = nullptr;
    CSharedLayoutDrawable* m_drawable = nullptr;
};

// A member of the manager with one reference for the caller; null for a
// null manager or an empty member.
CSharedLayoutObject* GetLayoutResourceRef1(const CLayoutResourceManager* manager);
CSharedLayoutObject* GetLayoutResourceRef2(const CLayoutResourceManager* manager);
CSharedLayoutDrawable* GetLayoutResourceRef3(const CLayoutResourceManager* manager);

}  // namespace qmgl::scl
