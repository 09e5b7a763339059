// Layout::LayoutObject: the handle through which game code drives the
// panes, texts and animations of a screen layout by their names. A handle
// is bound to a whole layout (kind 0), to one instance of a part (kind 1: a
// sub-tree of the layout cloned once per row, tab or slot and told apart by
// a two-digit index), or to either of them following a pane of another
// layout (kinds 3 and 4). For parts every name given to an operation is
// looked up in its prefixed form "%02d_name", so owners use the template's
// names for every instance.
//
// A handle owns nothing of the layout: panes, groups and animations stay in
// the screen layout until the layout instance goes.
//
// Thread rules: the update thread. SetText and SetMessageText hold the
// layout system's lock while the pane's text is replaced (the render thread
// reads texts under it); the Unlocked forms are for callers holding it.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace qmgl {
class CTextureObject;
}
namespace qmgl::scl {
class CAnimation;
class CLayout;
class CPane;
class CTextBoxPane;
struct S_RESOURCE_VALUE;
}  // namespace qmgl::scl

namespace Layout {

class LayoutInstance;

// Handle kinds.
constexpr int32_t kHandleLayout = 0;
constexpr int32_t kHandlePart = 1;
constexpr int32_t kHandlePartFree = 2;  // a part cloned without keeping placement; stored as 1
constexpr int32_t kHandleFollower = 3;
constexpr int32_t kHandlePartFollower = 4;

class LayoutObject {
public:
    LayoutObject() = default;

    // Empties the animation name and the pane names and releases their storage.
    void Clear();
    // Binds the handle. Kind 0: the layout. Kind 3: follows the pane
    // `nameA` of `other`. Kinds 1 and 2: the part `nameA`, instance `index`,
    // under the pane `nameB` (the root when null); built once, found again
    // after. Kind 4: the part `nameB` under `nameC`, following `nameA` of
    // `other`. `frameToken` is not used.
    void Setup(LayoutInstance* instance, const void* frameToken, int32_t kind, const char* nameA, const char* nameB,
               int32_t index, const char* nameC, LayoutInstance* other);
    void CopyFrom(const LayoutObject& other);
    void AddPane(const char* name);

    // ---- panes (layout_object_panes.cpp) ----
    qmgl::scl::CPane* FindPane(const char* name) const;
    qmgl::scl::CPane* GetRootPane() const;
    void SetVisible(bool visible);
    bool IsVisible() const;
    void SetPaneVisible(const char* name, bool visible);
    void SetPaneChildVisible(const char* name, uint32_t child, bool visible);
    bool IsPaneVisible(const char* name) const;
    void SetPaneAlpha(const char* name, int32_t alpha);
    int32_t GetPaneAlpha(const char* name) const;
    // Picture panes only: all four corner colours.
    void SetPaneColor(const char* name, uint8_t r, uint8_t g, uint8_t b, uint8_t a);
    // Text panes only: the channels linearised, alpha 255.
    void SetTextColor(const char* name, uint8_t r, uint8_t g, uint8_t b);
    // Text panes only: the style's text mode, 1 when on, else 2.
    void SetTextMode(const char* name, bool on);
    void SetPaneSize(const char* name, int16_t width, int16_t height);
    void SetWindowPaneSize(const char* name, int16_t width, int16_t height);
    int32_t GetPaneWidth(const char* name) const;
    int32_t GetPaneHeight(const char* name) const;
    void GetPanePosition(const char* name, int32_t* x, int32_t* y) const;
    // A null name moves the part's root pane (kinds 1 and 4).
    void SetPanePosition(float x, float y, const char* name);
    void SetPanePositionInt(int32_t x, int32_t y, const char* name);
    // Adds dx to the pane's x translation; nothing without the pane.
    void ShiftPaneX(const char* name, float dx);
    void SetPaneScale(const char* name, float x, float y);
    void SetPaneRotation(const char* name, float degrees);
    void SetPaneRotationRadians(const char* name, float radians);
    // Left and top edges inside, right and bottom outside; false for a
    // pane drawn with a singular matrix.
    bool IsPointInPane(const char* name, int32_t x, int32_t y);

    // ---- textures (layout_object_textures.cpp); panes by layout search ----
    // The dictionary entry `resourceName` into the pane's texture slot.
    void SetPaneTexture(const char* paneName, const char* resourceName, int32_t slot);
    void SetPaneTextureResource(const char* paneName, qmgl::scl::S_RESOURCE_VALUE* value, int32_t slot);
    // Binds `texture` under `resourceName` (the dictionary grows by one
    // when full), then assigns that entry.
    void SetPaneTextureObject(const char* paneName, qmgl::CTextureObject* texture, const char* resourceName,
                              int32_t slot);
    // The texture of the texture layout of `textureKind` under its entry
    // name: an existing entry is reused unless `rebind`. Nothing while the
    // texture layout does not exist.
    void BindChildLayout(const char* paneName, int32_t textureKind, int32_t slot);
    void BindChildLayoutEx(const char* paneName, int32_t textureKind, bool rebind, int32_t slot);
    void RebindChildLayout(const char* paneName, int32_t textureKind, int32_t slot)
    {
        BindChildLayoutEx(paneName, textureKind, true, slot);
    }
    // What BindChildLayoutEx does once it has the texture layout's texture.
    void BindChildTexture(const char* paneName, const char* entryName, qmgl::CTextureObject* texture, bool rebind,
                          int32_t slot);
    // Empties the pane's texture slot, so that it holds no texture of a
    // layout about to be released.
    void ClearPaneTexture(const char* paneName, int32_t slot);
    // Corners 0-3 of the slot at (0,0) (1,0) (0,1) (1,1), or mirrored left-right.
    void SetPaneTexCoordMirror(const char* paneName, bool mirrored, int32_t slot);

    // ---- texts (layout_object_texts.cpp) ----
    // Without a pad the button glyphs widen first, and the length becomes -1.
    void SetText(const char* name, const char16_t* text, int32_t length);
    void SetTextUnlocked(const char* name, const char16_t* text, int32_t length);
    // The message text of the (remapped) id; `remember` records the id as
    // the message manager's current entry.
    void SetMessageText(const char* name, int32_t id, bool remember);
    void SetMessageTextUnlocked(const char* name, int32_t id, bool remember);
    static void RemapMessageId(int32_t* id);
    // The ticker speed (layout units per frame) of a text pane that has a
    // scroller; nothing for other panes.
    void SetTextScrollSpeed(const char* name, float speed);
    // True while the named text box's scroller moves its text: running,
    // past its delay, with a speed.
    bool IsTextScrolling(const char* name) const;

    // ---- animations (layout_object_animations.cpp) ----
    // Runs at half the given speed. The current name does not restart.
    void PlayAnimation(const char* name, float speed, bool restart);
    void PrepareAnimation(const char* name);
    qmgl::scl::CAnimation* FindAnimationInstance(const char* fullName) const;
    void StopAnimation();
    bool IsAnimationPlaying() const;
    int32_t GetAnimationFrameCount() const;
    void ApplyAnimation();
    void SetAnimationFrame(int32_t frame);
    void SetAnimationFrameF(float frame);
    void JumpAnimationFrame(int32_t frame);
    void SetAnimationFrameByName(const char* name, int32_t frame);
    void SetAnimationOffsetByName(const char* name, int32_t offset);
    void SetAnimationTimeByName(const char* name, float offset);
    // Position 0-1 (clamped) of the range; a running animation is the one sought.
    void SeekAnimation(const char* name, float position);
    void SeekCurrentAnimation(float position);

    // ---- anchor ----
    void UpdateAnchor();

    int32_t GetKind() const { return m_kind; }
    bool IsCopied() const { return m_copied; }
    LayoutInstance* GetInstance() const { return m_instance; }
    int32_t GetPartIndex() const { return m_partIndex; }
    qmgl::scl::CPane* GetPartTopPane() const { return m_partTopPane; }
    qmgl::scl::CPane* GetFollowerPane() const { return m_followerPane; }
    qmgl::scl::CPane* GetAnchorPane() const { return m_anchorPane; }
    qmgl::scl::CAnimation* GetCurrentAnimation() const { return m_currentAnimation; }
    const std::vector<std::string>& GetPaneNames() const { return m_paneNames; }

private:
    bool IsPart() const { return m_kind == kHandlePart || m_kind == kHandlePartFollower; }
    // The name as looked up: prefixed for parts.
    std::string LookupName(const char* name) const;
    qmgl::scl::CPane* StartPane() const;
    qmgl::scl::CPane* FindLayoutPane(const char* name) const;
    void SetupPart(const char* templateName, const char* parentName, bool keepPlacement);
    void HideDummyPanes();
    void AssignTexture(const char* paneName, qmgl::scl::S_RESOURCE_VALUE* value, int32_t slot) const;
    qmgl::scl::CTextBoxPane* FindTextBox(const char* name) const;
    void SetTextPane(const char* name, const char16_t* text, int32_t length, bool lock);
    void SetMessage(const char* name, int32_t id, bool remember, bool lock);
    // The instance of the animation `name` for this handle, made when missing.
    qmgl::scl::CAnimation* MakeAnimation(const char* name) const;
    void StartIfIdle(const char* name);
    void HoldFrame(float frame);

    int32_t m_kind = kHandleLayout;
    bool m_copied = false;
    LayoutInstance* m_instance = nullptr;
    qmgl::scl::CAnimation* m_currentAnimation = nullptr;  // kept by the screen layout
    std::string m_animationName;
    std::vector<std::string> m_paneNames;
    int32_t m_partIndex = -1;
    float m_offset[4] = {0.0f, 0.0f, 0.0f, 1.0f};
    qmgl::scl::CPane* m_rootPane = nullptr;
    qmgl::scl::CPane* m_partTopPane = nullptr;
    qmgl::scl::CPane* m_followerPane = nullptr;
    qmgl::scl::CPane* m_anchorPane = nullptr;
};

// "%02d_name": the index in at least two digits.
std::string MakePartName(int32_t index, const char* name);
// A 4 x 4 null pane `name`, attached as the last child of `parent` keeping
// its placement; null without a layout, a name or a parent.
qmgl::scl::CPane* CreatePartRoot(qmgl::scl::CLayout* layout, const char* name, qmgl::scl::CPane* parent);
// A clone of `source`'s sub-tree under "%02d_" names, not attached, and a
// clone of every pane animation that targets the sub-tree, targeting the
// clones; null when the clone could not be made.
qmgl::scl::CPane* ClonePartTree(qmgl::scl::CLayout* layout, const qmgl::scl::CPane* source, int32_t index,
                                bool keepPlacement);

}  // namespace Layout
