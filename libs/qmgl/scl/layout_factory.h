// The layout factory: makes layouts with the allocator and graphics device
// of one layout system, as plain, pooled or cloned layouts. A clone is an
// independent copy of a built layout that shares its package and its bound
// resources (each binding counted again): same dictionary, panes in the same
// order with the same tree, groups and animation resources.
//
// Thread rules: the thread that owns the layouts.
#pragma once
#include <cstdint>

namespace qmgl {
class CGraphicsDevice;
class CResource;
class IMemoryAllocator;
}  // namespace qmgl

namespace qmgl::scl {

class CLayout;

struct S_LAYOUT_FACTORY {
    IMemoryAllocator* allocator;
    CGraphicsDevice* device;
    int32_t paneValue;  // handed to pane creation
    uint8_t filled;

    void Init(IMemoryAllocator* newAllocator, CGraphicsDevice* newDevice, int32_t value);
    void Clear();
};

class CLayoutFactory {
public:
    // Bytes of the extra block of a pooled layout, and of its private pool.
    static constexpr uint64_t kPooledExtraBytes = 204800;
    static constexpr uint64_t kPooledPoolBytes = 102400;

    static CLayout* CreateLayout(const S_LAYOUT_FACTORY* factory, CResource* package, uint64_t extra, bool dynamic);
    // A dynamic layout whose containers live in a private pool; null when
    // the layout, the pool or the reservation fails.
    static CLayout* CreatePooledLayout(const S_LAYOUT_FACTORY* factory, CResource* package, uint32_t entries,
                                       uint32_t panes, uint32_t groups, uint32_t animationResources);
    // The copy with one count, or null (nothing left behind) when any step fails.
    static CLayout* Clone(const S_LAYOUT_FACTORY* factory, const CLayout* source);
};

}  // namespace qmgl::scl
