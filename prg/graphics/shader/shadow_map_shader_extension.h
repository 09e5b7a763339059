// Graphics::CTarq5ShadowMapShader<S>: the game's shadow-map shaders over the
// engine's (S = qmgl::CShadowMapShader or qmgl::CTreeShadowMapShader), with
// two parameters behind S's ("fTransparency", "fNormalPushRate") and a
// per-object transparency that starts at 1.0.
//
// Three frame-wide switches, set by the passes, choose the state block: the
// pending block's switch words (words 3-5, one later over the tree class)
// follow them before every draw, and the block is matched again only when
// one of them changed. Blocks compare equal when the three words do.
//
// Thread rules: the render thread; the passes write the switches between
// draws on that thread.
#pragma once
#include <cstdint>
#include <cstring>
#include <type_traits>

#include "graphics/shader/parameter_range.h"
#include "qmgl/shader/render_context.h"
#include "qmgl/shader/shader_creation.h"
#include "qmgl/shader/shader_file.h"
#include "qmgl/shader/classes/tree_shader.h"

namespace Graphics {

constexpr uint32_t kShadowMapExtensionParameterCount = 2;
const qmgl::S_SHADER_PARAMETER_DESC* GetShadowMapExtensionParameters();

// The passes' switches, shared by every shadow-map shader; off and 0.0 at start.
struct ShadowMapSwitches {
    static bool pointLight;
    static bool translucencyDepth;
    static bool contactShadow;
    static float contactValue;
};

template <class S>
class CTarq5ShadowMapShader : public S {
public:
    // The first switch word of the state block: the tree class's record has
    // one more word in front.
    static constexpr uint32_t kFirstSwitchWord = std::is_base_of_v<qmgl::CTreeShadowMapShader, S> ? 4 : 3;
    static constexpr uint32_t kSwitchWords = 3;

    static const qmgl::S_SHADER_PARAMETER_TABLE* GetParameterRange()
    {
        static qmgl::S_SHADER_PARAMETER_TABLE range{};
        return LinkParameterRange(&range, qmgl::ClassParameterTable<S>(), kShadowMapExtensionParameterCount,
                                  GetShadowMapExtensionParameters());
    }
    float GetTransparency() const { return m_transparency; }
    void SetTransparency(float value) { m_transparency = value; }

    // Replaces S's: the switches choose the block, then the two parameters.
    void ApplyParameters() override
    {
        if (HasSwitchWords()) {
            const uint32_t words[kSwitchWords] = {ShadowMapSwitches::pointLight ? 1u : 0u,
                                                  ShadowMapSwitches::translucencyDepth ? 1u : 0u,
                                                  ShadowMapSwitches::contactShadow ? 1u : 0u};
            uint8_t* pending = this->GetPendingStateBlock() + 4 * kFirstSwitchWord;
            if (std::memcmp(pending, words, sizeof(words)) != 0) {
                std::memcpy(pending, words, sizeof(words));
                this->MarkStateBlockDirty();
            }
        }
        if ((this->GetFlags() & qmgl::kShaderStateBlockDirty) != 0)
            this->RefreshStateBlock();
        const uint8_t* current = this->GetCurrentStateBlock();
        uint32_t firstWord = 0;
        if (current != nullptr && BlockSize() >= 4)
            std::memcpy(&firstWord, current, 4);
        if (firstWord != 0)
            this->ApplyResources();
        if ((this->GetFlags() & qmgl::kShaderChoosePrograms) != 0)
            this->BindPassPrograms(this->GetCurrentPass() > 0 ? this->GetCurrentPass() : 0);
        qmgl::CShaderParameterSet* set = this->GetOwnSet();
        const int32_t first = static_cast<int32_t>(GetParameterRange()->firstIndex);
        if (set != nullptr) {
            if (Uses(set, first))
                set->SetFloatVector(first, qmgl::kParameterFloat, &m_transparency);
            if (ShadowMapSwitches::contactShadow && Uses(set, first + 1))
                set->SetFloatVector(first + 1, qmgl::kParameterFloat, &ShadowMapSwitches::contactValue);
        }
        if (this->GetRenderContext() != nullptr)
            this->GetRenderContext()->ApplyParameters();
    }

    bool IsStateBlockEqual(const void* a, const void* b) const override
    {
        if (!this->qmgl::CShader::IsStateBlockEqual(a, b))
            return false;
        if (!HasSwitchWords())
            return true;
        const uint32_t at = 4 * kFirstSwitchWord;
        return std::memcmp(static_cast<const uint8_t*>(a) + at, static_cast<const uint8_t*>(b) + at,
                           4 * kSwitchWords) == 0;
    }

protected:
    uint32_t BlockSize() const
    {
        return this->GetFile() != nullptr ? this->GetFile()->GetHeader().stateBlockSize : 0;
    }
    // A block too small for the switch words is left alone.
    bool HasSwitchWords() const
    {
        return this->m_pendingBlock != nullptr && BlockSize() >= 4 * (kFirstSwitchWord + kSwitchWords);
    }
    static bool Uses(const qmgl::CShaderParameterSet* set, int32_t index)
    {
        return index < set->GetParameterCount() && (set->m_useMask & qmgl::CShaderParameterSet::DirtyBit(index)) != 0;
    }

    float m_transparency = 1.0f;
};

}  // namespace Graphics
