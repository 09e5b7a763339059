// The counted base of layouts and layout resource handles: a reference count
// and a dependent count. Dropping the last reference clears the object
// (releasing what it holds); its memory goes only once no dependent counts
// on it any more. Whoever drops the last dependent while no reference is
// left frees it (panes do so when they are destroyed after their layout).
//
// Thread rules: single-threaded; plain counts.
#pragma once
#include <cstdint>

#include "qmgl/core/resource.h"

namespace qmgl::scl {

class CLayoutResource : public CResource {
public:
    // Clears; frees too when no dependent is left.
    void Destroy() override;

    int32_t GetDependentCount() const { return m_dependentCount; }
    void AddDependent() { ++m_dependentCount; }
    // Drops one dependent; frees the object when that was the last one and
    // no reference is left. Returns the new dependent count.
    int32_t ReleaseDependent();

protected:
    CLayoutResource() = default;
    ~CLayoutResource() override = default;

    // Releases everything the object holds; it stays usable as an empty object.
    virtual void Clear() = 0;
    // Runs the destructor in place and gives the memory back.
    virtual void Free() = 0;

private:
    int32_t m_dependentCount = 0;
};

}  // namespace qmgl::scl
