// Graphics::Tarq5ShadowMapper: the terrain's own shadow mapper. This build
// holds what the terrain resource needs of it: a counted object made
// zero-filled in the graphics arena and freed there by its last release.
//
// Thread rules: render thread.
#pragma once
#include <cstdint>

#include "qmgl/core/resource.h"

namespace qmgl {
class IMemoryAllocator;
}

namespace Graphics {

// Allocation tag category of shadow mappers.
constexpr int32_t kShadowMapperTagCategory = 6;

class Tarq5ShadowMapper final : public qmgl::CResource {
public:
    // A mapper with one reference from `allocator` (zero-filled), or null.
    static Tarq5ShadowMapper* Create(qmgl::IMemoryAllocator* allocator);
    void Destroy() override;

    // Mappers alive in the process.
    static int32_t GetLiveCount();

private:
    explicit Tarq5ShadowMapper(qmgl::IMemoryAllocator* allocator);
    ~Tarq5ShadowMapper() override;

    qmgl::IMemoryAllocator* m_allocator;
};

}  // namespace Graphics
