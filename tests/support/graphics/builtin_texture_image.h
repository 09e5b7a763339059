// A stand-in for the renderer's built-in texture image: one 64 x 64 RGBA
// texture in a version-0050 G1T file, padded between header and offset
// table to `size` bytes (the built-in size unless a test wants another),
// and a scope that takes an installed image away again.
//
// Header-only, for the test programs that link the renderer.
#pragma once
#include <cstdint>
#include <vector>

#include "graphics/builtin_texture.h"
#include "support/device/g1t_writer.h"

namespace testsupport {

inline std::vector<uint8_t> BuiltinTextureStandIn(uint32_t size = Graphics::kBuiltinTextureBytes)
{
    G1TTextureSpec spec;
    spec.format = 0;
    spec.log2Width = 6;
    spec.log2Height = 6;
    spec.pixels = PatternBytes(64 * 64 * 4, 7);
    const size_t bare = G1TWriter().Version("0050").Texture(spec).Build().size();
    return G1TWriter().Version("0050").HeaderPadding(static_cast<uint32_t>(size - bare)).Texture(spec).Build();
}

struct BuiltinTextureImageScope {
    BuiltinTextureImageScope() = default;
    // Installs `image` (which must outlive the scope).
    explicit BuiltinTextureImageScope(const std::vector<uint8_t>& image)
    {
        Graphics::SetBuiltinTextureImage(image.data(), static_cast<uint32_t>(image.size()));
    }
    ~BuiltinTextureImageScope() { Graphics::SetBuiltinTextureImage(nullptr, 0); }
    BuiltinTextureImageScope(const BuiltinTextureImageScope&) = delete;
    BuiltinTextureImageScope& operator=(const BuiltinTextureImageScope&) = delete;
};

}  // namespace testsupport
