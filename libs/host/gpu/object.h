// The intrusive reference count every object of the GPU stand-in carries.
//
// An object is born with one reference, which belongs to whoever created it
// (the out-pointer of a Create call). AddRef and Release may be called from
// any thread; Release returns the new count and deletes the object at 0.
// Objects that hold others (views their resource, contexts what is bound,
// command lists what they use) hold their own references, so a caller may
// release its reference as soon as it no longer needs the object itself.
#pragma once
#include <atomic>
#include <cstdint>

namespace host::gpu {

class Object {
public:
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;

    // Both return the new count.
    uint32_t AddRef();
    uint32_t Release();

    uint32_t GetRefCount() const { return m_refCount.load(std::memory_order_acquire); }

protected:
    Object() = default;
    virtual ~Object() = default;

private:
    // Any thread may take or drop a reference: the last Release must see every
    // write made by the others before it deletes (acq_rel on the decrement).
    std::atomic<uint32_t> m_refCount{1};
};

}  // namespace host::gpu
