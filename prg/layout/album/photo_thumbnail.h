// Layout::PhotoThumbnail: one cell of the album page's grids. It shows a
// photo's frame (horizontal or vertical, turned by its roll), its sequence
// and guest frames and, for album cells, its lock icon, on two part
// instances of the album layout: the normal one and the select one lying
// over it, visible only while the cell is selected. Its texture comes from
// the photograph manager, built from the memory photo's image or from the
// album manager's page image of its slot, and is bound into the layout's
// texture dictionary under the cell's own names.
//
// States: 0 hidden, 1 appearing, 2 shown, 3 disappearing, 4 leaving the
// page, 5 entering the page. Texture states: 0 none, 1 loading, 2 bound.
//
// Thread rules: update thread only.
#pragma once
#include <cstdint>

namespace qmgl {
class CTexture;
}

namespace Layout {

struct PhotoTextureHandle;

class LayoutObject;

class PhotoThumbnail {
public:
    enum State : int32_t {
        kHidden = 0,
        kAppearing = 1,
        kShown = 2,
        kDisappearing = 3,
        kLeavingPage = 4,
        kEnteringPage = 5,
    };
    enum TextureState : int32_t { kTextureNone = 0, kTextureLoading = 1, kTextureBound = 2 };

    void Init(LayoutObject* normal, LayoutObject* select, bool album, int32_t slot, int32_t photoIndex);
    void Show();
    void Hide();
    void PageOutNext() { PlayPage(kLeavingPage, "THUMBNAIL_NEXT_OUT", "THUMBNAIL_SELECT_NEXT_OUT"); }
    void PageOutPrev() { PlayPage(kLeavingPage, "THUMBNAIL_PREV_OUT", "THUMBNAIL_SELECT_PREV_OUT"); }
    void PageInNext() { PlayPage(kEnteringPage, "THUMBNAIL_NEXT_IN", "THUMBNAIL_SELECT_NEXT_IN"); }
    void PageInPrev() { PlayPage(kEnteringPage, "THUMBNAIL_PREV_IN", "THUMBNAIL_SELECT_PREV_IN"); }
    void SetSelected(bool selected);
    void SetPhotoIndex(int32_t index);
    void RefreshAllPanes();
    void ShowLockIcon();
    // Gives the texture back and puts the placeholders on the image panes.
    void ReleaseTexture();
    // Null until the context's texture is ready.
    qmgl::CTexture* GetTexture() const;
    bool IsAnimating() const { return m_state != kHidden && m_state != kShown; }
    bool IsLoading() const { return m_textureState == kTextureLoading; }
    void Update(bool album);

    int32_t GetState() const { return m_state; }
    int32_t GetTextureState() const { return m_textureState; }
    bool IsSelected() const { return m_selected; }
    bool IsBound() const { return m_bound; }
    int32_t GetPhotoIndex() const { return m_photoIndex; }
    int32_t GetSlot() const { return m_slot; }

private:
    bool HasHandles() const { return m_normal != nullptr && m_select != nullptr; }
    void PlayPage(int32_t state, const char* normal, const char* select);
    void RefreshPanes(LayoutObject* instance);
    void StepState();
    void RequestTexture();
    void Bind();
    // The dictionary names of the cell's two image panes for a photo index.
    void EntryName(int32_t photoIndex, int32_t pane, char* out, int32_t capacity) const;

    int32_t m_state = kHidden;
    int32_t m_textureState = kTextureNone;
    bool m_album = false;
    bool m_selected = false;
    int32_t m_slot = 0;
    int32_t m_photoIndex = 0;
    PhotoTextureHandle* m_context = nullptr;
    bool m_bound = false;
    LayoutObject* m_normal = nullptr;
    LayoutObject* m_select = nullptr;
    // The photo index whose names the bound texture went in under, -1 none.
    int32_t m_boundNamesIndex = -1;
};

}  // namespace Layout
