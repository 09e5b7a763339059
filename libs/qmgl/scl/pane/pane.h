// The pane: the common base of every element of a 2D screen layout (an
// invisible group, a picture, a text box, a window, ...). A pane owns its
// place in the pane tree (parent and ordered children), the transform inputs
// and the two matrices computed from them, its size and alignment, its
// flags, the alpha inherited down the tree, its animation tracks and the
// link to its layout. The fifteen kinds derive from it and override the
// virtual operations below; a kind creator allocates the pane, its two
// matrices and its name in one block (see pane_block.h).
//
// Counts: a pane is referenced by its parent's children entry and by its
// layout's pane list; `parent` is a plain back pointer. A pane holds one
// count on its layout's dependent count, so that the layout's memory stays
// while any of its panes lives.
//
// Transforms (pane_transform.cpp): layout space has its origin at the screen
// centre, X right, Y up; matrices are row-major with row vectors and the
// translation in row 3; angles are degrees. A new value within 0.0011920929
// of the stored one is ignored and sets no dirty bit.
//
// Thread rules: single-threaded; panes are created, changed and drawn on the
// thread that owns their layout. Counts are plain integers.
#pragma once
#include <cstdint>

#include "qmgl/core/math/math_types.h"
#include "qmgl/core/resource.h"
#include "qmgl/scl/container/allocator_holder.h"
#include "qmgl/scl/draw/draw_tree_node.h"
#include "qmgl/scl/container/layout_arena.h"
#include "qmgl/scl/layout_values.h"
#include "qmgl/scl/pane/pane_records.h"
#include "qmgl/scl/container/scl_array.h"

namespace qmgl {
class IModelAttachment;
}

namespace qmgl::scl {

class CLayout;
class CTextureSlot;
class CTexturePart;
struct S_RESOURCE_VALUE;
struct SShaderParameters;

namespace prvt {
struct ListNode;
}

// The change threshold of every transform value.
constexpr float kPaneEpsilon = 0.0011920929f;

struct S_SCREEN_RECT {
    int32_t x;
    int32_t y;
    int32_t width;
    int32_t height;
};

class CPane : public IDrawTreeNode, public CResource {
public:
    // Builds the base in memory the caller owns. `arena` is the allocator the
    // pane's block came from (copied) and `source` the arena's mode right
    // after that allocation. Both matrices become identity; name and text are
    // not copied (the creator keeps them in the pane's block). Count 0.
    CPane(const LayoutArena& arena, int32_t source, const char* name, const char* text, uint8_t kindCode,
          Math::Matrix44* worldStorage, Math::Matrix44* localStorage, bool dynamicStorage,
          uint8_t materialCount, CLayout* layout);
    ~CPane() override;

    // CResource: runs the destructor, then gives a self-owned pane's memory
    // back to the allocator it came from.
    void Destroy() override;

    // ---- tree ----
    // Appends `child` (taking a reference) and makes this pane its parent.
    // keepWorld rewrites the child's transform so that its world matrix stays.
    // False, changing nothing, for null, for this pane or one of its
    // ancestors (a cycle), and when the children storage is full.
    // Duplicates are accepted. Callers detach the child from a former parent.
    bool AddChild(CPane* child, bool keepWorld);
    // Removes the first entry of `child` (order kept), clears its parent and
    // drops the reference (destroying it at 0). Unknown panes are ignored.
    void RemoveChild(CPane* child);
    uint32_t GetChildCount() const { return m_children.GetCount(); }
    CPane* GetChild(uint32_t index) const;
    CPane* GetParent() const { return m_parent; }

    // ---- layout ----
    // Counts on the layout's dependents; a previous layout is not released.
    void SetLayout(CLayout* layout);
    CLayout* GetLayout() const { return m_layout; }
    bool HasLiveLayout() const;
    prvt::ListNode* GetListNode() const { return m_listNode; }
    void SetListNode(prvt::ListNode* node) { m_listNode = node; }
    int16_t GetListIndex() const { return m_listIndex; }
    void SetListIndex(int16_t index) { m_listIndex = index; }
    // The pane of the next / previous node of the layout's pane list.
    CPane* GetNextPane() const;
    CPane* GetPreviousPane() const;

    // ---- visibility and flags ----
    void SetVisible(bool visible);
    // False when this pane or an ancestor is hidden.
    bool IsVisibleInTree() const;
    uint32_t GetFlags() const { return m_flags; }
    // Sets or clears flag bit number (bit & 31).
    void SetFlag(uint32_t bit, bool on);
    void SetFlags(uint32_t mask, bool on);

    // ---- identity ----
    const char* GetName() const { return m_name; }
    uint16_t GetNameLength() const { return m_nameLength; }
    uint32_t GetNameHash() const { return m_nameHash; }
    const char* GetText() const { return m_text; }
    uint8_t GetKindCode() const { return m_kindCode; }
    uint8_t GetMaterialCount() const { return m_materialCount; }
    // True when `name` equals the pane's name (compared over the longer length).
    bool HasName(const char* name) const;

    // ---- transform inputs (pane_transform.cpp) ----
    Math::Vector4 GetTranslation() const;
    const Math::Vector4& GetRotation() const { return m_rotation; }
    float GetScaleX() const { return m_scaleX; }
    float GetScaleY() const { return m_scaleY; }
    int16_t GetWidth() const { return m_width; }
    int16_t GetHeight() const { return m_height; }
    uint8_t GetOrigin() const { return m_origin; }
    uint8_t GetParentAnchor() const { return m_parentAnchor; }
    void SetTranslation(float x, float y, float z);
    void SetRotation(float x, float y, float z);
    void SetScale(float x, float y);
    // Size, origin and anchor are stored as given (no dirty bit).
    void SetSize(int16_t width, int16_t height);
    void SetOrigin(uint8_t origin) { m_origin = origin; }
    void SetParentAnchor(uint8_t anchor) { m_parentAnchor = anchor; }
    const Math::Vector4& GetTranslationFactor() const { return m_translationFactor; }
    void SetTranslationFactor(const Math::Vector4& factor) { m_translationFactor = factor; }
    float GetBaseWidth() const { return m_baseWidth; }
    float GetBaseHeight() const { return m_baseHeight; }
    void SetBaseSize(float width, float height);

    // ---- transform outputs ----
    const Math::Matrix44* GetLocalMatrix() const { return m_localMatrix; }
    float GetWorldScaleX() const { return m_worldScaleX; }
    float GetWorldScaleY() const { return m_worldScaleY; }
    uint8_t GetEffectiveAlpha() const { return m_effectiveAlpha; }
    float GetDepthKey() const { return m_depthKey; }
    // UpdateMatrix on this pane, then UpdateMatrixTree(null, true) on every
    // child in order (only on children without a valid world matrix when
    // this pane is hidden in the tree).
    void UpdateMatrixTree(const Math::Matrix44* extra, bool skipParent);
    // Update on this pane, then UpdateTree on every child in order.
    void UpdateTree(const Math::Vector4* viewPoint, float step);
    // The pane rectangle in screen pixels (top-left corner and size), on the
    // screen size of the layout.
    S_SCREEN_RECT GetScreenRect();
    // Depth-sort comparator: 0 equal within the epsilon, 1 a deeper, 2 b deeper.
    static int32_t CompareDepth(const CPane* a, const CPane* b);

    // ---- per-kind values copied by the factory ----
    uint8_t GetPaneValue(int32_t index) const { return m_paneValues[index & 1]; }
    void SetPaneValue(int32_t index, uint8_t value) { m_paneValues[index & 1] = value; }
    // The draw-option word: bit 0 the draw option (the render settings'
    // default at construction), bit 1 drawn through a mask.
    uint32_t GetMaskWord() const { return m_maskWord; }
    void SetMaskWord(uint32_t word) { m_maskWord = word; }
    int32_t GetMaskId() const { return m_maskId; }
    void SetMaskId(int32_t id) { m_maskId = id; }
    // The optional 16-bit user property (null when absent).
    const char16_t* GetUserProperty() const;
    // Copies `text` with its terminator into storage from `holder`; null
    // clears it. False when the storage cannot be had.
    bool SetUserProperty(const char16_t* text, CAllocatorHolder* holder);

    // ---- animation tracks (pane_animation.cpp) ----
    // Binds `curve` to (property, target) when the kind accepts the property's
    // category for that target and no track exists for the pair or replace
    // is set; takes a reference then. False for a property outside 0-76.
    bool BindCurve(int32_t property, CAnimationCurve* curve, bool replace, int32_t target);
    // Replaces the curve of the last track for (target, property), releasing
    // the old one, or appends a track; takes over the caller's reference.
    // False when the track storage is full (the reference is then dropped).
    bool SetBinding(int32_t target, int32_t property, CAnimationCurve* curve);
    const S_ANIMATION_TRACK* FindBinding(int32_t target, int32_t property) const;
    uint32_t GetTrackCount() const { return m_tracks.GetCount(); }
    const S_ANIMATION_TRACK* GetTrack(uint32_t index) const { return m_tracks.At(index); }
    // Samples every enabled track that has keys at `frame` and writes the values.
    void ApplyAnimation(float frame, const S_ANIMATION_ENABLES& enables);
    // Copies the source's tracks for `target` of every property both panes
    // accept: sharing the curve (one count more) or cloning it into this
    // pane's layout. An existing track stays unless `replace`. True when at
    // least one track was copied; false at once when a clone fails.
    bool CopyBindings(const CPane& source, bool replace, bool share, int32_t target);
    // Writes one animated value into the pane.
    void ApplyAnimatedValue(int32_t target, int32_t category, int32_t property, double value);

    // ---- virtual operations, in slot order ----
    // Base: Draw. Kinds draw themselves and then their children.
    bool DrawTree(CLayoutRenderer* context, bool flag) override;
    // Base: sets kPaneDrawn and answers true.
    bool Draw(CLayoutRenderer* context, bool flag) override;
    virtual uint32_t GetVertexColor(int32_t corner) const;
    virtual void SetVertexColor(int32_t corner, uint32_t colour);
    // SetVertexColor on this pane, then on every child recursively.
    virtual void SetVertexColorTree(int32_t corner, uint32_t colour);
    virtual S_TEXCOORD* GetTexCoord(S_TEXCOORD* out, int32_t texture, int32_t vertex, int32_t material) const;
    virtual void SetTexCoord(int32_t texture, int32_t vertex, const S_TEXCOORD* value, int32_t material);
    virtual S_TEXCOORD GetTexCoordValue(int32_t texture, int32_t vertex, int32_t material) const;
    virtual void SetTexCoordValue(int32_t texture, int32_t vertex, S_TEXCOORD value, int32_t material);
    // Per-kind records of a material; the base has none.
    virtual SShaderParameters* GetColorPairRecord(int32_t material);
    virtual SRenderState* GetAlphaRecord(int32_t material);
    virtual CTextureSlot* GetTextureSlot(int32_t textureMap, int32_t material);
    virtual uint32_t* GetColorSetRecord(int32_t material);
    virtual float* GetFloatPairRecord(int32_t material);
    virtual void* GetWindowRecord(int32_t material);
    virtual float* GetScalarRecord(int32_t material);
    // The further per-kind records, by the slot number the kinds agree on
    // (28: the effect record, 30: the filter record, 45: the item list).
    virtual void* GetKindRecord(int32_t slot, int32_t material);
    virtual void* GetKindAccessor();
    // The pane as a model attachment (its world matrix); null for every kind
    // but the attachment pane.
    virtual IModelAttachment* GetModelAttachment() { return nullptr; }
    // Per-update state: alpha, depth key, Rotated and Scaled; clears Drawn.
    // The base ignores the step.
    virtual void Update(const Math::Vector4* viewPoint, float step);
    // Brings the matrices up to date: 0 nothing changed, 1 full recompute,
    // 2 translation-only update. `extra` is applied last on a full recompute.
    virtual int32_t UpdateMatrix(const Math::Matrix44* extra, bool skipParent);
    virtual int32_t GetTexCoordVertexCount() const = 0;
    virtual void SetTextureMapCount(int32_t count);
    virtual const Math::Matrix44* GetWorldMatrix() const;
    virtual int32_t GetTextureMapCount(int32_t material) const;
    virtual void SetText(const char16_t* text);
    virtual void OnColorChanged();
    virtual int32_t KindHook();
    virtual float* GetTextureTransform(int32_t index, int32_t material);
    // Whether the kind takes animated values of `category` for `target`.
    virtual bool HasAnimationTarget(int32_t target, int32_t category) const;
    // Draw-resource counts summed by the layout.
    virtual int32_t GetQuadCount() const = 0;
    virtual uint64_t GetVertexBytes() const = 0;
    virtual uint64_t GetDrawRecordBytes() const = 0;
    virtual uint64_t GetCacheBytes() const = 0;
    // Reserves the children and track arrays: with kPaneDynamicStorage each
    // grows in `holder`, otherwise both share one block from `holder` (8
    // bytes per child, 16 per track). Sets kPaneStoragePrepared and
    // kPaneStorageReady. False when the block cannot be had or the storage
    // was prepared before.
    virtual bool PrepareStorage(uint32_t childCount, uint32_t trackCount, CAllocatorHolder* holder);
    // PrepareStorage whose one block also holds `extraBytes` of the kind's
    // own (texture layers, vertex handles), 16-byte aligned behind the
    // children and tracks: *extra points at them, and they go with the block.
    // With kPaneDynamicStorage there is no shared block: *extra is null and
    // the kind takes its memory from the holder itself.
    bool PrepareStorageWithExtra(uint32_t childCount, uint32_t trackCount, CAllocatorHolder* holder,
                                 uint64_t extraBytes, unsigned char** extra);
    // Texture notices (pane_texture_notices.cpp). A texture slot's change
    // arrives as "TextureHandle" or "TextureHandleByID" with an
    // S_TEXTURE_HANDLE_NOTICE (names compared whole); coordinates are moved
    // out of an old texture part and into a new one. Ignored while
    // kPaneParameterNotify is clear or the indices are out of range.
    virtual void OnParameterChanged(const char* name, void* record);
    // Maps the coordinates of every map whose texture is a part into it.
    virtual void OnResourcesBound();
    virtual void OnAddedToLayout();
    // Before `oldSlot` (an S_RESOURCE_VALUE) takes `newSource` (an
    // S_RESOURCE_SOURCE): maps showing it leave an old part and enter a new one.
    virtual void OnResourceReplaced(void* oldSlot, void* newSource);
    // Unmaps the coordinates of map `texture` of `material` from `old` when
    // it is a texture part, then maps them into `current` when it is one.
    void RemapTexCoords(const S_RESOURCE_VALUE* current, const S_RESOURCE_VALUE* old, int32_t texture,
                        int32_t material);
    // Corner `vertex` of map `texture` as its own image sees it: the stored
    // coordinates lie in the texture the map draws from, so a map showing a
    // sprite-sheet entry (a texture part) reads them converted into the
    // entry's (0, 0)-(1, 1) rectangle and writes them converted back. Other
    // maps read and write them as they stand.
    S_TEXCOORD GetMappedTexCoord(int32_t texture, int32_t vertex, int32_t material) const;
    void SetMappedTexCoord(int32_t texture, int32_t vertex, const S_TEXCOORD& value, int32_t material);
    // The common reset of construction and destruction; a self-owned pane
    // first releases its children, tracks, storage block and layout count.
    virtual void ReleaseContents();

    // Draw (its result ignored: a pane's own drawing never stops the walk),
    // then DrawTree on each child in order; false at the first child that
    // answers false.
    bool DrawSelfThenChildren(CLayoutRenderer* context, bool flag);

protected:
    // The world matrix storage, for kinds that draw with it.
    Math::Matrix44* MutableWorldMatrix() { return m_worldMatrix; }
    // For a kind built on another kind's constructor.
    void SetKindCode(uint8_t kind) { m_kindCode = kind; }
    // The tests every drawing kind runs first: sets kPaneDrawn, then false
    // (draw nothing) when kPaneKindUse is clear and the pane's storage was
    // never prepared, it is hidden in the tree or its alpha byte is 0.
    bool BeginDraw();

private:

    void ComposeLocalMatrix();
    // UpdateMatrixTree below this pane, `visible` its visibility in the tree.
    void UpdateChildMatrices(bool visible);
    void KeepWorldFor(CPane* child);
    bool IsSelfOrAncestor(const CPane* pane) const;
    void DropLayoutCount();
    // Maps (or with `unmap` unmaps) every corner of map `texture` of `material` through `part`.
    void MapTexCoordsThrough(const CTexturePart* part, bool unmap, int32_t texture, int32_t material);

    prvt::S_SCL_ARRAY_EX<CPane*> m_children;
    prvt::S_SCL_ARRAY_EX<S_ANIMATION_TRACK> m_tracks;
    prvt::S_SCL_ARRAY_EX<char16_t> m_userProperty;
    AllocatorRef m_storageRef;  // holder of the shared storage block
    uint32_t m_systemBits = 0;
    int32_t m_systemIndex = -1;
    Math::Vector4 m_rotation;
    LayoutArena m_ownerArena;  // copy: the layout may go before the pane
    int32_t m_ownerFreeMode = 0;
    const char* m_name = nullptr;
    const char* m_text = nullptr;
    uint32_t m_nameHash = 0;
    prvt::ListNode* m_listNode = nullptr;
    CPane* m_parent = nullptr;
    CLayout* m_layout = nullptr;
    Math::Matrix44* m_worldMatrix = nullptr;
    Math::Matrix44* m_localMatrix = nullptr;
    int16_t m_width = 0;
    int16_t m_height = 0;
    float m_scaleX = 0.0f;
    float m_scaleY = 0.0f;
    float m_worldScaleX = 0.0f;
    float m_worldScaleY = 0.0f;
    uint32_t m_flags = 0;
    float m_depthKey = 0.0f;
    uint8_t m_origin = 0;
    uint8_t m_parentAnchor = 0;
    int16_t m_listIndex = -1;
    uint16_t m_nameLength = 0;
    uint8_t m_kindCode = kPaneKindNone;
    uint8_t m_effectiveAlpha = 255;
    uint8_t m_materialCount = 0;
    uint8_t m_paneValues[2] = {};
    uint32_t m_maskWord = 0;
    int32_t m_maskId = -1;
    Math::Vector4 m_cachedParentTranslation;
    Math::Vector4 m_cachedLocalTranslation;
    Math::Vector4 m_translationFactor;
    float m_baseWidth = 1.0f;
    float m_baseHeight = 1.0f;
};

// The offset (x, y, 0, 0) of a child's origin inside its parent's rectangle,
// from the child's parent anchor and the parent's size.
Math::Vector4 GetParentAnchorOffset(const CPane& parent, const CPane& child);

// Writes the own alpha (byte 6 of material 0's render state) of a pane whose
// kind has one; does nothing otherwise.
void SetPaneAlpha(CPane* pane, uint8_t alpha);

}  // namespace qmgl::scl
