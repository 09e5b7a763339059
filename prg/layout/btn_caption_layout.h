// Layout::BtnCaptionLayout's holder: the button captions (which button does
// what) of the system event layout. Until the caption layout itself is
// built this is a shell that keeps the caption kind (-1 none), the text id,
// whether the glyphs are those of a machine without an input device, and
// how often it was updated.
//
// Thread rules: update thread only.
#pragma once
#include <cstdint>

namespace Layout {

class BtnCaptionHolder {
public:
    int32_t GetKind() const { return m_kind; }
    void SetKind(int32_t kind) { m_kind = kind; }
    int32_t GetText() const { return m_text; }
    void SetText(int32_t text) { m_text = text; }
    bool IsWithoutInputDevice() const { return m_withoutDevice; }
    void SetWithoutInputDevice(bool without) { m_withoutDevice = without; }
    void Update() { ++m_updates; }
    int32_t GetUpdateCount() const { return m_updates; }

private:
    int32_t m_kind = -1;
    int32_t m_text = 0;
    bool m_withoutDevice = false;
    int32_t m_updates = 0;
};

}  // namespace Layout
