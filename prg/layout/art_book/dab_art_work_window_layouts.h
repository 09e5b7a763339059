// The page windows of the art work screen: Layout::DABArtWorkImageLayout
// (kind 157, "dab_atrwork_Window") shows the page's pictures (entries of
// kind 0) and Layout::DABArtWorkCharacterLayout (kind 158,
// "dab_artwork_character") its characters (kind 1 or more). Both clone six
// windows from the template "Null_WindowSet"; a page entry's window is the
// one at the entry's position in the page, whichever layout shows it, so
// the two layouts together show up to six entries (a longer page shows its
// first six).
//
// A window has two handles on the same part: one fades the window in and
// out ("FI_ALL", "FO_ALL"), the other runs its highlight ("Cursor_ON",
// "Cursor_OFF") beside it. The art work state moves the highlight of both
// layouts together; only the layout whose window at that position is shown
// shows it.
//
// States: 0 hidden, 1 page asked for, 2 page textures ready (characters), 3
// page built, 4 fading in, 5 settled (shown, or faded out after Close and
// still drawn until Cleanup), 6 fading out. The picture layout builds in its
// first Update after Open; the character layout first waits until the art
// book's current page set is loaded.
//
// Thread rules: update thread only.
#pragma once
#include <cstdint>

#include "layout/art_book/dab_layout_lookup.h"
#include "layout/layout_base.h"
#include "layout/object/layout_object.h"

namespace Layout {

struct DigitalArtBookEntry;

class DABArtWorkWindowLayout : public LayoutBase {
public:
    enum State : int32_t {
        kHidden = 0,
        kPageRequested = 1,
        kTexturesReady = 2,
        kPageBuilt = 3,
        kFadingIn = 4,
        kSettled = 5,
        kFadingOut = 6,
    };
    static constexpr int32_t kWindowCount = 6;

    ~DABArtWorkWindowLayout() override;

    void Setup() override;
    void Cleanup() override { m_state = kHidden; }
    void Update() override;
    void QueueDraw(Graphics::RenderFrame* frame, void* secondScreen) override;

    void Open(int32_t chapter, int32_t page);
    // Fades out the windows this layout shows of that page.
    void Close(int32_t chapter, int32_t page);
    // Moves the highlight from the window of the last index to that of
    // `index`; the same index does nothing.
    void SetCursor(int32_t index);
    bool IsBusy() const { return m_state != kHidden && m_state != kSettled; }

    int32_t GetState() const { return m_state; }
    int32_t GetCursor() const { return m_cursor; }
    int32_t GetChapter() const { return m_chapter; }
    int32_t GetPage() const { return m_page; }
    int32_t GetReferenceHeight() const { return m_referenceHeight; }
    int32_t GetTitlePosition() const { return m_titlePosition; }
    LayoutObject& GetWindowHandle(int32_t index) { return m_windows[index]; }

protected:
    struct Traits {
        int32_t priority;
        bool characters;          // shows entries of kind 1 or more, else kind 0
        const char* picturePane;  // takes the entry's picture
        bool waitsForPage;        // builds only once the current page set is loaded
        int32_t referenceHeight;  // 0: the height of the pane "Window"
    };
    DABArtWorkWindowLayout(LayoutInstance* instance, const Traits& traits);
    // The sizes (and the second picture) of window `index` for the entry.
    virtual void FitWindow(int32_t index, const DigitalArtBookEntry& entry) = 0;
    // The current page's picture registered for `image` into the pane of
    // window `index`; none for a picture the page set does not hold.
    void AssignPicture(int32_t index, const char* pane, const char* image);

private:
    bool Shows(const DigitalArtBookEntry& entry) const;
    // Binds the page set's textures, then places, sizes and fills the windows.
    void BuildPage();
    void StartFadeIn();
    bool AnyWindowAnimates() const;

    Traits m_traits;
    int32_t m_state = kHidden;
    int32_t m_cursor = 0;
    int32_t m_chapter = 0;
    int32_t m_page = 0;
    int32_t m_referenceHeight = 0;
    int32_t m_titlePosition = 0;
    LayoutObject m_windows[kWindowCount];
    LayoutObject m_cursors[kWindowCount];
};

class DABArtWorkImageLayout : public DABArtWorkWindowLayout, public DABLayoutLookup<DABArtWorkImageLayout> {
public:
    static constexpr int32_t kKind = 157;
    // The window frames are this much larger than their picture.
    static constexpr float kFrameMargin = 53.0f;

    explicit DABArtWorkImageLayout(LayoutInstance* instance);

protected:
    void FitWindow(int32_t index, const DigitalArtBookEntry& entry) override;
};

class DABArtWorkCharacterLayout : public DABArtWorkWindowLayout, public DABLayoutLookup<DABArtWorkCharacterLayout> {
public:
    static constexpr int32_t kKind = 158;
    // The height the character windows are authored for.
    static constexpr int32_t kReferenceHeight = 652;

    explicit DABArtWorkCharacterLayout(LayoutInstance* instance);

protected:
    void FitWindow(int32_t index, const DigitalArtBookEntry& entry) override;
};

}  // namespace Layout
