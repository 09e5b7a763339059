// Layout::LayoutHintPicture (kind 36): the hint photograph an after-photo
// hint direction presents. Until the layout itself is built this is a
// shell that keeps what it was asked: the picture on show, whether it is
// still opening (busy) and how often it was shown and hidden.
// GetHintPicture answers the installed shell, null when none is installed
// (the kind is not loaded).
//
// Thread rules: update thread only.
#pragma once
#include <cstdint>

namespace Layout {

class LayoutHintPicture {
public:
    static constexpr int32_t kKind = 36;
    static constexpr int32_t kHintMode = 1;

    void ShowPhoto(int32_t picture, int32_t mode)
    {
        m_picture = picture;
        m_mode = mode;
        m_showing = true;
        ++m_shown;
    }
    // Busy while the picture opens; tests and the layout clear it.
    bool IsBusy() const { return m_busy; }
    void SetBusy(bool busy) { m_busy = busy; }
    void Hide()
    {
        m_showing = false;
        ++m_hidden;
    }

    bool IsShowing() const { return m_showing; }
    int32_t GetPicture() const { return m_picture; }
    int32_t GetMode() const { return m_mode; }
    int32_t GetShownCount() const { return m_shown; }
    int32_t GetHiddenCount() const { return m_hidden; }

private:
    int32_t m_picture = -1;
    int32_t m_mode = 0;
    bool m_showing = false;
    bool m_busy = false;
    int32_t m_shown = 0;
    int32_t m_hidden = 0;
};

LayoutHintPicture* GetHintPicture();
// Null: kind 36 not loaded.
void SetHintPicture(LayoutHintPicture* layout);

}  // namespace Layout
