// System::ResourcePtr<T>: an owning reference to one counted resource. It
// holds one reference while it points somewhere: Reset takes a reference
// on the new resource and gives back the old one, and destruction gives
// back the one it holds. Held in a System::SingletonPtr, it is how a
// boot-loaded resource stays alive for the run: the invalidation at
// shutdown destroys the holder's instance, which lets the resource go.
//
// Thread rules: whoever owns the holder; the counts themselves are the
// resource's (thread-safe for qmgl::CSafeResource).
#pragma once
#include <type_traits>

#include "qmgl/core/resource.h"

namespace System {

template <class T>
class ResourcePtr {
public:
    ResourcePtr() = default;
    ~ResourcePtr() { Reset(nullptr); }
    ResourcePtr(const ResourcePtr&) = delete;
    ResourcePtr& operator=(const ResourcePtr&) = delete;

    // Holds `resource` (a reference of its own) in place of the old one.
    void Reset(T* resource)
    {
        if (resource != nullptr) {
            if constexpr (std::is_base_of_v<qmgl::CSafeResource, T>)
                qmgl::CSafeResource::AddRef(resource);
            else
                resource->AddReference();
        }
        T* old = m_resource;
        m_resource = resource;
        if (old != nullptr)
            old->ReleaseReference();
    }
    T* Get() const { return m_resource; }
    explicit operator bool() const { return m_resource != nullptr; }

private:
    T* m_resource = nullptr;
};

}  // namespace System
