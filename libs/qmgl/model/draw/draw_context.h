// The draw context: the state through which the renderer draws models. It
// holds the graphics device, the render context while a draw is open, the
// camera parameters and light view of the draw, the light set in force, and
// two tables of 512 shader slots from which each mesh's shader is chosen.
//
// A draw opens for a camera (BeginDraw .. EndDraw) or from a shadow
// mapper's point of view (BeginCameraDraw .. EndCameraDraw). Meshes pick
// their shader through the selection state: mode 1 uses the mesh's own slot
// (plus a base the draw call gives), mode 0 the explicit shader at entry 512.
// The shader whose Begin has run (the pending shader) is ended before
// another one begins and by every operation that changes the slots.
//
// Thread rules: the render thread. The context's, the device's and the
// render context's counts change under the engine's reference-count lock;
// shader, light-set and shadow-mapper counts are plain.
#pragma once
#include <cstdint>

#include "qmgl/core/resource.h"
#include "qmgl/model/camera_parameters.h"
#include "qmgl/model/light_view.h"

namespace qmgl {

class CG1MModel;
class CGraphicsDevice;
class CLightSet;
class CRenderContext;
class CShader;
class CShadowMapper;
class CInputStream;
class CShaderParameterSet;
class IMemoryAllocator;
struct S_DRAW_ENTRY;
struct S_DRAW_PASS;

constexpr int32_t kDrawContextSlots = 512;
// Entries of table 1 behind the slots.
constexpr int32_t kExplicitShaderEntry = 512;  // mode 0 draws with it
constexpr int32_t kOverrideShaderEntry = 513;  // held by BeginShaderOverride
constexpr int32_t kPendingShaderEntry = 514;   // begun, its End still due
constexpr int32_t kDrawContextTable1Entries = 515;

// Called when a model entry names a slot no shader was registered under:
// (name hash, mesh list 0 or 1, user value). It may fill and name a slot.
using MissingShaderCallback = void (*)(uint32_t nameHash, uint32_t list, void* user);

class CDrawContext final : public CSafeResource {
public:
    // Reference count 1, or null when the allocation fails. A null
    // allocator is the engine context's.
    static CDrawContext* Create(CGraphicsDevice* device, IMemoryAllocator* allocator);
    void Destroy() override;

    // --- draws ------------------------------------------------------------------------------------
    // False, changing nothing, while a draw is open, for a null light set or
    // one whose in-use word is 0x2000000 or more, or without a render context.
    // Without a fog block the view's fog kind is 0.
    bool BeginDraw(const S_CAMERA& camera, const SFogBlock* fog, CLightSet* lightSet);
    void EndDraw();
    // Draws from the mapper's point of view; with a shader every mesh uses
    // it, else slots from `slot` on. False while such a draw is open or when
    // the mapper's BeginView refuses.
    bool BeginCameraDraw(CShadowMapper* view, CShader* shader, uint32_t pass, int32_t slot);
    void EndCameraDraw();
    // Only inside BeginDraw, with a shader, while no override is held.
    bool BeginShaderOverride(CShader* shader);
    void EndShaderOverride();

    // --- slots ------------------------------------------------------------------------------------
    // Slots 0-511; others are ignored. SetShader ends the pending shader.
    void SetShader(int32_t slot, CShader* shader);
    void SetShader2(int32_t slot, CShader* shader);
    void SetShaderName(int32_t slot, const char* name);
    void SetShaderNameHash(int32_t slot, uint32_t hash);
    // The lowest slot named by the hash, or -1.
    int32_t FindShaderSlot(uint32_t hash) const;
    CShader* GetShader(int32_t slot) const;
    CShader* GetShader2(int32_t slot) const;
    uint32_t GetShaderNameHash(int32_t slot) const;
    // Creates the shader of one shader-collection entry (its file read from
    // the stream) and places it in `slot` under the name cut at its first
    // "-" (shader/shader_collection.cpp).
    bool CreateShaderFromFile(CInputStream* stream, IMemoryAllocator* allocator, const char* name, int32_t slot,
                              CShadowMapper* mapper, const uint8_t* kinds, uint32_t setCount,
                              CShaderParameterSet* const* sets, uint32_t flags);
    // Takes the source's table-1 shaders, receiving shadow mapper and names.
    void CopyShaders(const CDrawContext* source);

    // The shader a mesh with slot `meshSlot` draws with under the selection
    // state, from table 1 or table 2; null when the slot is unbound or the
    // entry would lie outside the table.
    CShader* SelectShader(int32_t meshSlot, int32_t base, bool secondTable) const;
    // Makes `shader` the pending one: the previous one is ended and the new
    // one begun when they differ. False (nothing pending) when Begin fails.
    bool BeginMeshShader(CShader* shader);
    void EndPendingShader();

    // The shader of entry column + row x A of a group of a mesh list, at the
    // entry's slot plus `slotOffset`; null when any index is out of range.
    CShader* GetEntryShader(const CG1MModel* model, uint32_t list, uint32_t group, uint32_t row, uint32_t column,
                            int32_t slotOffset) const;
    // Binds every mesh entry of both lists to its named slot and the
    // submeshes' parameter lists to the slot's shader (list 1 only with
    // `bindList1`, never for its kind-3 entries). An entry whose tables do
    // not hold (indices outside the model's tables, more than 32 streams,
    // a stride above 255) keeps slot -1. True when every entry found a shader.
    bool BindModelShaders(CG1MModel* model, bool bindList1);
    void SetMissingShaderCallback(MissingShaderCallback callback, void* user);

    // --- lights, fog and shadows ------------------------------------------------------------------
    // The receiving shadow mapper (the pass shader of the shadow passes):
    // BeginDraw runs its UpdateTargetFlags, EndDraw its ClearTargetMarks.
    void SetShadowMapper(CShadowMapper* mapper);
    void SetPassShader(CShadowMapper* mapper) { SetShadowMapper(mapper); }
    // Replacing sets (mode 0) replace the current lists, additive ones
    // (mode 1) stack on the base set; other modes change nothing.
    void SwitchLightSet(CLightSet* lightSet);
    void SetLightSet(CLightSet* lightSet) { SwitchLightSet(lightSet); }
    // Per object inside BeginDraw: switches to the set (the base when null)
    // and, with `begin`, suppresses the fog (restored by a later false).
    bool SetObjectLightSet(CLightSet* lightSet, bool begin);
    bool SetDrawObject(CLightSet* lightSet, bool suppressFog) { return SetObjectLightSet(lightSet, suppressFog); }

    // --- list draws (draw_context_entries.cpp) ------------------------------------------------------
    // Draws `count` entries from `first` (from the last backward with
    // `reverse`), passing over entries without a draw item, in runs that
    // share one shader of the first (or second) table. The device's cull
    // mode at the start is the list's default and is put back at the end.
    void DrawEntries(uint32_t count, const S_DRAW_ENTRY* first, S_DRAW_PASS& pass, bool reverse);
    void DrawEntriesSecondBank(uint32_t count, const S_DRAW_ENTRY* first, S_DRAW_PASS& pass, bool reverse);
    // Brings the light set, colour factor, fog switch, shadow-receiving mode
    // and cull mode in line with the entry's model, each only on a change.
    // Inside a camera draw only the cull mode is applied.
    void ApplyModelState(const S_DRAW_ENTRY& entry, const S_DRAW_PASS& pass);
    int32_t GetDefaultCullMode() const { return m_defaultCullMode; }
    void SetDefaultCullMode(int32_t mode) { m_defaultCullMode = mode; }

    // --- state ------------------------------------------------------------------------------------
    CGraphicsDevice* GetDevice() const { return m_device; }
    CRenderContext* GetRenderContext() const { return m_renderContext; }
    const S_CAMERA& GetCamera() const { return m_camera; }
    const S_LIGHT_VIEW& GetLightView() const { return m_lightView; }
    CLightSet* GetBaseLightSet() const { return m_baseLightSet; }
    CLightSet* GetCurrentLightSet() const { return m_currentLightSet; }
    CShadowMapper* GetShadowMapper() const { return m_shadowMapper; }
    CShadowMapper* GetShadowView() const { return m_shadowView; }
    CShader* GetPendingShader() const { return m_table1[kPendingShaderEntry]; }
    CShader* GetExplicitShader() const { return m_table1[kExplicitShaderEntry]; }
    int32_t GetSelectionMode() const { return m_selectionMode; }
    int32_t GetSelectionSlot() const { return m_selectionSlot; }
    bool IsFogSuppressed() const { return m_fogSuppressed != 0; }

private:
    CDrawContext() = default;
    ~CDrawContext() override = default;
    void DrawEntryList(uint32_t count, const S_DRAW_ENTRY* first, S_DRAW_PASS& pass, bool reverse, bool secondBank);
    void DrawEntryRun(CShader* shader, const S_DRAW_ENTRY* const* run, uint32_t length, S_DRAW_PASS& pass);
    bool ValidateEntry(const CG1MModel* model, const void* entry) const;
    void SwitchTo(CLightSet* lightSet);

    uint8_t m_fogSave[16] = {};
    IMemoryAllocator* m_allocator = nullptr;
    CGraphicsDevice* m_device = nullptr;
    uint32_t m_names[kDrawContextSlots] = {};
    CShader* m_table1[kDrawContextTable1Entries] = {};
    CShader* m_table2[kDrawContextSlots] = {};
    int32_t m_selectionMode = 1;
    int32_t m_selectionSlot = 0;
    S_CAMERA m_camera{};
    CLightSet* m_baseLightSet = nullptr;
    S_LIGHT_VIEW m_lightView{};
    CShadowMapper* m_shadowMapper = nullptr;
    // The set of the current object; -1 while a shadow-view draw is open.
    intptr_t m_drawObject = 0;
    uint8_t m_cameraDrawFlags[2] = {};
    uint8_t m_fogSuppressed = 0;
    CShadowMapper* m_shadowView = nullptr;
    CRenderContext* m_renderContext = nullptr;
    CLightSet* m_currentLightSet = nullptr;
    MissingShaderCallback m_missingShader = nullptr;
    int32_t m_defaultCullMode = 0;  // the device's mode when the current list draw began
    void* m_missingShaderUser = nullptr;
};

}  // namespace qmgl
