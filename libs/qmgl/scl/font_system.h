// The layout system's text service, reduced to what the layout system
// drives so far: it keeps the allocator its text work uses and the font
// (counted), and is ready once initialised. The text drawing, measuring and
// fitting services come with the text renderer.
//
// Thread rules: the layout system's thread.
#pragma once
#include <cstdint>

#include "qmgl/core/resource.h"

namespace qmgl {
class IMemoryAllocator;
}

namespace qmgl::scl {

class CN1GFont;

class CFontSystem final : public CResource {
public:
    // Null `allocator`: the engine context's. Count 0; null on failure.
    static CFontSystem* Create(IMemoryAllocator* allocator);

    // Keeps the text allocator and the font (a reference; null allowed); ready.
    void Init(IMemoryAllocator* textAllocator, CN1GFont* font);
    // Replaces the font (a reference on the new one; null allowed).
    void SetFont(CN1GFont* font);
    void ReleaseFont() { SetFont(nullptr); }

    CN1GFont* GetFont() const { return m_font; }
    IMemoryAllocator* GetTextAllocator() const { return m_textAllocator; }
    bool IsReady() const { return m_ready != 0; }

    void Destroy() override;

private:
    explicit CFontSystem(IMemoryAllocator* allocator) : m_allocator(allocator) {}
    ~CFontSystem() override { ReleaseFont(); }

    IMemoryAllocator* m_allocator;
    IMemoryAllocator* m_textAllocator = nullptr;
    CN1GFont* m_font = nullptr;
    uint8_t m_ready = 0;
};

// The earlier name of the text service.
using CTextLayoutSystem = CFontSystem;

}  // namespace qmgl::scl
