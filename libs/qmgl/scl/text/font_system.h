// The layout system's text service. It owns the font every layout uses,
// the four break-rule lists (A no line start, B dropped at a line start, C
// no line end, D hanging), the default rule switches, the handler of custom
// control codes and the factory of text writers, and it offers three
// services: lay a text out into text commands (DrawText), measure a text
// (Measure, MeasureLines) and lay a text out shrunk to fit a width
// (DrawFittedLines, DrawFittedSingleLine).
//
// Texts are UTF-16, zero-terminated. "^^" writes one caret; with control
// codes on, "^" and two upper-case hex digits make a code byte, optionally
// followed by "~payload~" (at most 255 units). Code 0xFE begins a tagged
// span, 0xFF ends one (payload "NAME" or "NAME,argument"); any other code
// goes to the control-code handler.
//
// Thread rules: every service runs under the font system's lock (recursive:
// DrawFitted measures under it), so one text is laid out at a time; the
// lists, the switches and the handler are set before texts are drawn.
#pragma once
#include <cstdint>

#include "qmgl/core/native_critical_section.h"
#include "qmgl/core/resource.h"
#include "qmgl/scl/container/scl_array.h"
#include "qmgl/scl/text/text_command.h"

namespace qmgl {
class IMemoryAllocator;
}

namespace qmgl::scl {

class CAllocatorHolder;
class CN1GFont;
class CTextWriter;
struct S_TEXT_LINE;
struct S_TEXT_PARAM;
struct S_TEXT_STYLE;

// The layout fields of a draw style as layout parameters (the base size is
// the line spacing).
void TextParamFromStyle(const S_TEXT_STYLE& style, S_TEXT_PARAM* param);

// A custom control code: the writer, the code byte, its payload
// (zero-terminated, empty when the code has none) and the user data.
using TextControlHandler = void (*)(CTextWriter* writer, uint8_t code, const char16_t* payload, void* user);

struct S_TEXT_WRITER_FACTORY {
    CTextWriter* (*create)(IMemoryAllocator* allocator);
    void (*destroy)(CTextWriter* writer, IMemoryAllocator* allocator);
};

struct S_TEXT_SIZE {
    int32_t width;
    int32_t height;
};

struct S_TEXT_MEASURE {
    int32_t width;
    int32_t height;
    int32_t lineCount;
};

// Index of the rule switches (default switches of the font system).
enum TextRuleSwitch : int32_t {
    kSwitchLineStart = 0,
    kSwitchLineEnd = 1,
    kSwitchKeepNumbers = 2,
    kSwitchKeepWords = 3,
    kSwitchHanging = 4,
};

class CFontSystem final : public CResource {
public:
    static constexpr int32_t kWriterKinds = 2;
    static constexpr uint32_t kCommandReserve = 200;
    static constexpr uint32_t kPayloadReserve = 64;
    static constexpr uint32_t kListReserve = 10;
    static constexpr int32_t kMaxCodePayload = 255;

    // Null `allocator`: the engine context's. Count 0; null on failure.
    static CFontSystem* Create(IMemoryAllocator* allocator);

    // Takes a reference on the font, makes the allocator holder around
    // `textAllocator` (null: the font system's own), reserves the lists and
    // fills the writer factory; ready. Called again when the layout
    // system's draw lists are rebuilt.
    void Init(IMemoryAllocator* textAllocator, CN1GFont* font);
    // Replaces the font (a reference on the new one; null allowed).
    void SetFont(CN1GFont* font);
    void ReleaseFont() { SetFont(nullptr); }
    // Keeps a copy of `name` (null: none).
    void SetName(const char* name);
    // Frees everything but the lists' objects and the allocator; not ready.
    void Reset();

    // The core: lays `text` out into `output` (either part may be absent).
    // Not locked by itself. Optional outputs: line count, {width, height},
    // widest advance total, the line records, and four colours in.
    bool Draw(const S_TEXT_OUTPUT& output, const char16_t* text, const S_TEXT_PARAM& param, int32_t boxWidth,
              int32_t boxHeight, bool secondScaleOn, float secondScale, int32_t* lineCount, S_TEXT_SIZE* size,
              int32_t* widestAdvance, IVector<S_TEXT_LINE>* lines, const uint32_t* colours);
    bool DrawText(const S_TEXT_OUTPUT& output, const char16_t* text, const S_TEXT_PARAM& param, int32_t boxWidth,
                  int32_t boxHeight, bool secondScaleOn, float secondScale, const uint32_t* colours);
    bool Measure(S_TEXT_MEASURE* out, const char16_t* text, const S_TEXT_PARAM& param, int32_t boxWidth,
                 int32_t boxHeight, bool secondScaleOn, float secondScale);
    // Without a writer or wrapping: LF or CR separate lines (CR LF once).
    bool MeasureLines(S_TEXT_SIZE* out, const char16_t* text, int32_t font, float scaleX, float scaleY, int32_t spacing,
                      int32_t lineSpacing);
    // Shrinks scale X, scale Y (unless keepHeight) and the spacing factor by
    // available / measured width when the text is too wide, writes the
    // parameters used to `paramOut` and draws without a width limit.
    bool DrawFitted(const S_TEXT_OUTPUT& output, S_TEXT_PARAM* paramOut, const char16_t* text,
                    const S_TEXT_PARAM& param, int32_t boxWidth, int32_t boxHeight, bool secondScaleOn,
                    float secondScale, bool keepHeight, const uint32_t* colours);
    // DrawFitted on a copy of the text, line breaks kept, keep height.
    bool DrawFittedLines(const S_TEXT_OUTPUT& output, S_TEXT_PARAM* paramOut, const char16_t* text,
                         const S_TEXT_PARAM& param, int32_t boxWidth, int32_t boxHeight, bool secondScaleOn,
                         float secondScale, const uint32_t* colours);
    // DrawFitted on a copy without CR and LF (a CR takes the unit after it).
    bool DrawFittedSingleLine(const S_TEXT_OUTPUT& output, S_TEXT_PARAM* paramOut, const char16_t* text,
                              const S_TEXT_PARAM& param, int32_t boxWidth, int32_t boxHeight, bool secondScaleOn,
                              float secondScale, bool keepHeight, const uint32_t* colours);

    // A layout text job's conversion: the style's text mode picks the
    // service (0 DrawText, 1 DrawFittedSingleLine, 2 the same keeping the
    // height, 3 DrawFittedLines); the fitted scales and spacing factor are
    // written back to the style. A null text succeeds without output.
    bool ConvertText(const S_TEXT_OUTPUT& output, S_TEXT_STYLE* style, const char16_t* text, int32_t boxWidth,
                     int32_t boxHeight, bool secondScaleOn, float secondScale);

    void SetControlHandler(TextControlHandler handler, void* user)
    {
        m_handler = handler;
        m_handlerUser = user;
    }
    TextControlHandler GetControlHandler() const { return m_handler; }
    void* GetControlHandlerUser() const { return m_handlerUser; }
    bool IsDefaultSwitchOn(int32_t which) const { return which >= 0 && which < 5 && m_switches[which] != 0; }
    void SetDefaultSwitch(int32_t which, bool on)
    {
        if (which >= 0 && which < 5)
            m_switches[which] = on ? 1 : 0;
    }
    // The break-rule list 0-3 (A, B, C, D); null for another index.
    IVector<char16_t>* GetRuleList(int32_t which);
    // Replaces a factory entry (tests, later writer kinds); false off range.
    bool SetWriterFactory(int32_t kind, const S_TEXT_WRITER_FACTORY& entry);

    CN1GFont* GetFont() const { return m_font; }
    IMemoryAllocator* GetTextAllocator() const { return m_textAllocator; }
    CAllocatorHolder* GetHolder() const { return m_holder; }
    bool IsReady() const { return m_ready != 0; }
    int32_t GetStatus() const { return m_status; }
    const char* GetName() const { return m_name; }
    NativeCriticalSection& GetLock() { return m_lock; }

    void Destroy() override;

private:
    explicit CFontSystem(IMemoryAllocator* allocator);
    ~CFontSystem() override;
    bool WriteText(CTextWriter* writer, const char16_t* text, bool controlCodes);
    const char16_t* ControlCode(CTextWriter* writer, const char16_t* text, bool* ended);
    // A copy of `text` in the holder's memory (null on failure); without
    // line breaks when `dropBreaks`.
    char16_t* CopyText(const char16_t* text, bool dropBreaks);

    prvt::S_SCL_ARRAY_EX<char16_t> m_lists[4];
    IMemoryAllocator* m_allocator;
    IMemoryAllocator* m_textAllocator = nullptr;
    CAllocatorHolder* m_holder = nullptr;      // counted; around the text allocator
    CAllocatorHolder* m_listHolder = nullptr;  // counted; around the font system's allocator
    CN1GFont* m_font = nullptr;
    TextControlHandler m_handler = nullptr;
    void* m_handlerUser = nullptr;
    uint8_t m_ready = 0;
    uint8_t m_switches[5] = {};
    int32_t m_status = 0;
    NativeCriticalSection m_lock;
    char* m_name = nullptr;
    float m_unusedScale = 1.0f;
    int32_t m_unusedValue = 0;
    uint8_t m_factoryOn = 0;
    S_TEXT_WRITER_FACTORY m_factory[kWriterKinds] = {};
};

// The earlier name of the text service.
using CTextLayoutSystem = CFontSystem;

}  // namespace qmgl::scl
