// A texture part: one image of a sprite sheet, given as the texture it lies
// in and the four corners of its rectangle in that texture's normalised
// coordinates (corner 1 on the row of corner 0, corner 2 on its column).
// The part and its name live in one block from the creating allocator.
//
// Thread rules: single-threaded, plain count.
#pragma once
#include <cstdint>

#include "qmgl/core/resource.h"
#include "qmgl/scl/layout_values.h"

namespace qmgl {
class IMemoryAllocator;
class CTextureObject;
struct S_TEXTURE;
}  // namespace qmgl

namespace qmgl::scl {

class CTexturePart final : public CResource {
public:
    // From a plain texture record (no count held) or from a counted texture
    // (one count taken). `corners` holds four (u, v) pairs. Count 1; null
    // when the allocation fails or the rectangle is degenerate (corner 1 on
    // corner 0's u, corner 2 on its v, or
    // an extent that is not finite): such a part could not be unmapped.
    static CTexturePart* Create(IMemoryAllocator* owner, const char* name, const S_TEXTURE* record,
                                const float corners[8]);
    static CTexturePart* Create(IMemoryAllocator* owner, const char* name, CTextureObject* texture,
                                const float corners[8]);

    void Destroy() override;

    // Pixel size of the rectangle, rounded, computed once and then kept.
    void GetPixelSize(int32_t* width, int32_t* height);
    // (0, 0)-(1, 1) onto the rectangle and back.
    void MapTexCoord(S_TEXCOORD* out, const S_TEXCOORD& uv) const;
    void UnmapTexCoord(S_TEXCOORD* out, const S_TEXCOORD& uv) const;

    const char* GetName() const { return m_name; }
    const S_TEXTURE* GetTextureData() const { return m_textureData; }
    CTextureObject* GetTexture() const { return m_texture; }
    const float* GetCorners() const { return m_corners; }
    // Later changes do not touch a pixel size already computed.
    void SetCorners(const float corners[8]);

private:
    CTexturePart() = default;
    ~CTexturePart() override;
    static CTexturePart* Make(IMemoryAllocator* owner, const char* name, const float corners[8]);
    void Reset();

    const char* m_name = nullptr;
    float m_corners[8] = {};
    const S_TEXTURE* m_textureData = nullptr;
    CTextureObject* m_texture = nullptr;  // counted, or null for a plain record
    IMemoryAllocator* m_owner = nullptr;
    bool m_plain = false;
    bool m_sizeKnown = false;
    int32_t m_pixelWidth = 0;
    int32_t m_pixelHeight = 0;
};

}  // namespace qmgl::scl
