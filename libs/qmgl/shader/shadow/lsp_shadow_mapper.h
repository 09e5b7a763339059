// The light-space perspective shadow mapper: a mapper for parallel lights
// that warps its map so that texels are spent near the viewer, with the
// fitting of CLSPShadowFitter behind its FitBounds, UpdateViews, caster and
// receiver tests and ResetBounds; the rest is the base mapper's.
//
// Created in one block from an allocator together with its settings set;
// Destroy gives the block back. Render thread only.
#pragma once
#include <cstdint>

#include "qmgl/shader/shadow/fit/lsp_shadow_fitter.h"
#include "qmgl/shader/shadow/shadow_mapper.h"

namespace qmgl {

class IMemoryAllocator;
struct S_SHADER_PARAMETER_TABLE;

// Words a caster-test reservation takes per object (48 points of 4 words).
constexpr uint64_t kLspWordsPerObject = 192;
// Extra words: room to align the points to 16 bytes.
constexpr uint64_t kLspReservationSlack = 4;
constexpr uint32_t kLspPointsPerObject = 48;

// The settings table a mapper gets when its creator is given none.
const S_SHADER_PARAMETER_TABLE* DefaultShadowSettingsTable();

class CLSPShadowMapper final : public CShadowMapper {
public:
    // Null when the allocator (the engine context's when null) fails.
    static CLSPShadowMapper* Create(IMemoryAllocator* allocator, const S_SHADER_PARAMETER_TABLE* table = nullptr);

    void FitBounds() override;
    void UpdateViews() override;
    // None unless kind is 1 and objectCount > 0. With the warp, reserves
    // 192*count + 4 words of the frame buffer for the collected points; a
    // reservation that does not fit gives none and leaves the buffer alone.
    ShadowObjectTest GetCasterTest(int32_t kind, S_FRAME_WORD_BUFFER* frame, uint32_t objectCount) override;
    ShadowObjectTest GetReceiverTest(int32_t kind) override;
    bool ResetBounds() override;

    CLSPShadowFitter& Fitter() { return m_fitter; }
    CLSPShadowParams& Params() { return m_params; }

private:
    CLSPShadowMapper(IMemoryAllocator* allocator, CShaderParameterSet* settings);

    bool FitterUsable() const;
    static uint32_t HullCasterTest(CShadowMapper* mapper, const Math::Matrix44& box);
    static uint32_t WeightedHullCasterTest(CShadowMapper* mapper, const Math::Matrix44& box);
    static uint32_t BoxCasterTest(CShadowMapper* mapper, const Math::Matrix44& box);
    static uint32_t HullReceiverTest(CShadowMapper* mapper, const Math::Matrix44& box);
    static uint32_t BoxReceiverTest(CShadowMapper* mapper, const Math::Matrix44& box);
    uint32_t HullCaster(const Math::Matrix44& box, bool weighted);

    CLSPShadowFitter m_fitter;
    CLSPShadowParams m_params;
};

}  // namespace qmgl
