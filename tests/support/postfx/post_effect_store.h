// What the post-effect manager stored, for the tests of its callers: a
// scope that builds a fresh manager (and drops it at the end), and the
// record of a category at a priority.
#pragma once
#include <cstring>
#include <optional>

#include "graphics/postfx/post_effect_manager.h"

namespace testsupport {

struct PostEffectScope {
    PostEffectScope() { Graphics::PostEffect::Initialize(); }
    ~PostEffectScope() { Graphics::PostEffect::Finalize(); }
    // Forgets every stored request.
    void Clear() { Graphics::PostEffect::Initialize(); }
};

inline std::optional<Graphics::PostEffect::RequestRecord> StoredPostEffect(int32_t category, int32_t priority)
{
    const Graphics::PostEffect::RequestRecord* record = Graphics::PostEffect::GetStoredRequest(category, priority);
    if (record == nullptr)
        return std::nullopt;
    return *record;
}

// The first floats of a record's block.
template <size_t N>
void BlockFloats(const Graphics::PostEffect::RequestRecord& record, float (&out)[N])
{
    std::memcpy(out, record.params, sizeof out);
}

}  // namespace testsupport
