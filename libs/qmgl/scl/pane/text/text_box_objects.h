// The text objects of a text box and the three accessor objects through
// which game code reaches them. The text box makes each object on first
// use (the accessor's Create) from the layout system's object memory:
//   0 the scroller (CTextScroller) that moves the text through the box;
//   1 the text extent record: pane size, text extent, line height;
//   2 the fit-or-scroll rule: a text that overflows the box by at least the
//     threshold scrolls, a shorter one is fitted by the fit text mode.
// Every accessor operation other than Create answers 0 or false while its
// object does not exist.
//
// Thread rules: the text box's update thread.
#pragma once
#include <cstdint>

namespace qmgl::scl {

class CTextBoxPane;

struct S_TEXT_EXTENT {
    int32_t paneSize[2];
    int32_t textExtent[2];  // the larger of pane and measured text, per axis
    uint32_t lineHeight;    // extent height / lines (at least one)
    int32_t extentWidth;
};

struct S_FIT_OR_SCROLL {
    static constexpr int16_t kDefaultThreshold = 10;
    static constexpr int8_t kDefaultFitMode = 2;
    int16_t threshold = kDefaultThreshold;  // overflow (pixels) from which the text scrolls
    int8_t fitMode = kDefaultFitMode;       // the style's text mode for a text that fits
};

// Object 0.
class CTextBoxScrollerAccess {
public:
    explicit CTextBoxScrollerAccess(CTextBoxPane* pane) : m_pane(pane) { }
    // True when the scroller exists afterwards.
    bool Create();
    void Destroy();
    bool Exists() const;
    bool Start();  // from the beginning
    bool SetPhase(int32_t phase);
    void Stop();
    bool IsMoving() const;  // ignoring the delay
    void SetSpeed(float speed);
    float GetSpeed() const;
    bool SetLoop(int32_t loop);
    int32_t GetLoop() const;
    bool SetDirection(int32_t direction);
    // 2 without a scroller.
    int32_t GetDirection() const;
    int32_t GetPhase() const;
    int32_t GetPassCount() const;
    void SetDelay(uint16_t updates);
    uint16_t GetDelay() const;
    void SetGap(uint16_t gap);
    uint16_t GetGap() const;
    void SetLengthCheck(uint8_t on);
    uint8_t GetLengthCheck() const;

private:
    CTextBoxPane* m_pane;
};

// Object 1.
class CTextBoxExtentAccess {
public:
    explicit CTextBoxExtentAccess(CTextBoxPane* pane) : m_pane(pane) { }
    bool Create();
    void Destroy();
    bool Exists() const;
    // Two 32-bit values each; false (out untouched) without the record.
    bool GetPaneSize(int32_t out[2]) const;
    bool GetTextExtent(int32_t out[2]) const;
    uint32_t GetLineHeight() const;
    int32_t GetExtentWidth() const;

private:
    CTextBoxPane* m_pane;
};

// Object 2. Its setters make the rule run at the next update.
class CTextBoxFitAccess {
public:
    explicit CTextBoxFitAccess(CTextBoxPane* pane) : m_pane(pane) { }
    // Makes the scroller first when there is none.
    bool Create();
    void Destroy();
    bool Exists() const;
    int32_t GetFitTextMode() const;
    void SetFitTextMode(int8_t mode);
    float GetSpeed() const;
    // The absolute value.
    void SetSpeed(float speed);
    int32_t GetThreshold() const;
    void SetThreshold(int16_t threshold);

private:
    CTextBoxPane* m_pane;
};

}  // namespace qmgl::scl
