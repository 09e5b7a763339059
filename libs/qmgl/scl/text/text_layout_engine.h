// The text layout engine: lays a stream of UTF-16 characters out into lines
// inside a box. It keeps the characters of the line being filled, decides
// when a line is full and whether a break may fall there (line-start and
// line-end rules, numbers and words kept whole, hanging characters), closes
// lines into line records, remembers every step so that steps can be taken
// back, and at the end places every line by the alignment settings. It
// knows nothing of drawing: the text writer feeds it and records commands.
//
// Result codes of PutChar: 0 placed; 1 does not fit, wrap; 2 wider than the
// box even alone (or the line buffer is full); 3 may not begin this line
// (carry the previous character down); 4 dropped at the start of a wrapped
// line; 5 (NewLine) a line may not end here; 6 would split a number or word.
//
// The current line's width is kept as it changes (each character adds its
// truncated advance to a running sum; the rounding, spacing and advances are
// applied to that sum), so placing a character costs the same on a long line
// as on a short one; the result is the whole-line measure of text_metrics.h
// to the bit. Nothing is allocated per character (only per line).
//
// Thread rules: one thread at a time (the writer's owner, or under the font
// system's lock); not reentrant.
#pragma once
#include <cstdint>

#include "qmgl/scl/container/container_interfaces.h"
#include "qmgl/scl/container/scl_array.h"
#include "qmgl/scl/container/scl_stack_queue.h"

namespace qmgl::scl {

class CAllocatorHolder;
class CN1GFont;

struct S_TEXT_PARAM {
    float scaleX = 1.0f;
    float scaleY = 1.0f;
    float rubyScaleX = 1.0f;
    float rubyScaleY = 1.0f;
    int16_t rubyFont = -1;        // -1: the sub-font of the span's first base character
    int16_t charSpacing = 0;      // pixels between neighbouring characters
    float spacingFactor = 1.0f;   // not read by the layout
    int16_t lineSpacing = 0;      // added to every line's height
    float originX = 0.0f;
    float originY = 0.0f;
    uint8_t fontIndex = 0;        // default sub-font
    uint8_t paletteIndex = 0;     // not read by the layout
    uint8_t alignToWidest = 0;    // 0 off, 1 left edges, 2 centres, 3 right edges
    uint8_t alignment = 0;        // low nibble vertical (0 top, 1 middle, 2 bottom), high horizontal
    int32_t wrapMode = 0;         // 2: no width limit after a line's first character; 1: keep words
    int32_t ruleSwitches = 0;     // see the kRule... bits
    uint8_t fixedLineHeight = 0;
    uint8_t controlCodes = 0;
    int32_t writerKind = 0;
    float indent = 0.0f;          // subtracted (as an integer) from the box width
};

// Bits of S_TEXT_PARAM::ruleSwitches.
constexpr int32_t kRuleLineStart = 1 << 0;
constexpr int32_t kRuleLineEnd = 1 << 1;
constexpr int32_t kRuleKeepNumbers = 1 << 2;
constexpr int32_t kRuleKeepWords = 1 << 3;
constexpr int32_t kRuleHanging = 1 << 4;  // read only while the wrap mode is 0 or 1
constexpr int32_t kWrapNoLimit = 2;
constexpr int32_t kWrapKeepWords = 1;

struct S_TEXT_LINE {
    int16_t count;
    uint16_t width;         // explicit advances plus measured glyphs
    uint16_t advanceTotal;  // explicit advances and box widths
    uint16_t height;
    uint16_t extraAbove;
    int32_t x;
    int32_t y;
};

enum TextStepKind : int32_t {
    kStepCharacter = 0,
    kStepAdvance = 1,
    kStepLineBreak = 2,
    kStepBox = 3,
    kStepHyphen = 4,
};

struct S_TEXT_LAYOUT_STEP {
    int32_t kind;
    int32_t font;       // character
    int32_t width;      // advance, box
    uint16_t code;      // character
    uint16_t height;    // box
    uint8_t alignment;  // box
    uint8_t affectsHeight;
};

enum TextPutResult : int32_t {
    kPutPlaced = 0,
    kPutWrap = 1,
    kPutTooWide = 2,
    kPutCarry = 3,
    kPutDropped = 4,
    kPutNoBreak = 5,
    kPutKeepWhole = 6,
};

enum TextRunClass : int32_t {
    kRunNone = 0,
    kRunDigits = 1,
    kRunWord = 2,
};

constexpr char16_t kNoBreakSpace = u'\u00A0';

bool IsDigitChar(char16_t c);
// Latin and Cyrillic letters, Latin-1 and Extended-A letters (U+00C0-U+017E,
// which takes in U+00D7 and U+00F7), and '"', '\'' and '.'.
bool IsWordChar(char16_t c);

class CTextLayoutEngine {
public:
    // The line buffer's size in code units.
    static constexpr uint32_t kLineCapacity = 1024;
    // Steps, snapshots and lines reserved up front.
    static constexpr uint32_t kReserve = 100;

    CTextLayoutEngine();
    ~CTextLayoutEngine();
    CTextLayoutEngine(const CTextLayoutEngine&) = delete;
    CTextLayoutEngine& operator=(const CTextLayoutEngine&) = delete;

    // Takes a reference on the holder (line records and containers come
    // from it) and keeps the font; false when the first line record cannot
    // be allocated.
    bool Init(CAllocatorHolder* holder, CN1GFont* font);
    // Back to the state after Init (the holder and font stay).
    void Reset();
    // Reset, and gives the current line, the containers and the holder back.
    // Init with the holder the engine already has keeps the containers'
    // blocks (emptied), so that layouts in a row do not regrow them.
    void ReleaseAll();

    void SetParameters(const S_TEXT_PARAM& param);
    void SetBox(int32_t width, int32_t height);
    // Lists owned by the caller: A no-line-start, B the characters of A
    // dropped instead of carried, C no-line-end, D hanging; each may be null.
    void SetBreakRules(const IVector<char16_t>* noStart, const IVector<char16_t>* dropAtStart,
                       const IVector<char16_t>* noEnd, const IVector<char16_t>* hanging);
    // The owner's second scale, applied to every measurement when on.
    void SetSecondScale(float scale, bool on);

    int32_t PutChar(char16_t c, int32_t font);
    int32_t TestFit(char16_t c, int32_t font, int32_t* width);
    bool AddAdvance(int32_t width);
    bool Advance(int32_t width);
    bool PutBox(uint16_t width, uint16_t height, uint8_t alignment, bool affectsHeight);
    int32_t NewLine(bool forced);
    // Pushes a hyphen step (the writer checks that a '-' fits first).
    void PushHyphenPoint();
    // Takes the last step back and hands it out: the run class, line height
    // and extra space above become those right after the step before it (a
    // line break's are its new line's; before the first step, those of a
    // text not begun). True also when there is nothing to take back.
    bool Undo(S_TEXT_LAYOUT_STEP* out);
    int32_t CanBreakAfterLast() const;
    int32_t CheckLineStart(char16_t c) const;
    int32_t CheckKeepNumbers(char16_t c) const;
    int32_t CheckKeepWords(char16_t c) const;
    int32_t MeasureLine() const;
    int32_t MeasureUnits(const char16_t* units, const int32_t* fonts) const;
    uint16_t GetCharHeight(char16_t c) const;
    // The extra space above and the line height a box would ask for.
    uint16_t GetBoxExtraAbove(uint16_t height, uint8_t alignment) const;
    uint16_t GetBoxLineHeight(uint16_t height, uint8_t alignment) const;
    void AlignLines();

    void SetJustWrapped(bool on) { m_justWrapped = on; }
    void SetRunClass(int32_t runClass) { m_runClass = runClass; }
    int32_t GetRunClass() const { return m_runClass; }
    bool HistoryEndsWithLineBreak() const;  // also true when empty
    bool IsHistoryEmpty() const { return m_history.IsEmpty(); }
    uint32_t GetLineCount() const { return m_lines.GetCount(); }
    // Null when index is not below the line count.
    const S_TEXT_LINE* GetLine(uint32_t index) const
    {
        return index < m_lines.GetCount() ? *m_lines.At(index) : nullptr;
    }
    const S_TEXT_LINE* GetCurrentLine() const { return m_current; }
    int32_t GetCount() const { return m_count; }
    char16_t GetLastChar() const { return m_count > 0 ? m_units[m_count - 1] : 0; }
    bool IsNoLineEnd(char16_t c) const { return Contains(m_noEnd, c); }
    bool LineEndRule() const { return m_lineEndRule; }
    uint16_t GetLineHeight() const { return m_lineHeight; }
    uint16_t GetExtraAbove() const { return m_extraAbove; }
    uint16_t GetDefaultLineHeight() const { return m_defaultLineHeight; }
    const S_TEXT_PARAM& GetParameters() const { return m_param; }
    CN1GFont* GetFont() const { return m_font; }
    CAllocatorHolder* GetHolder() const { return m_holder; }
    int32_t GetBoxWidth() const { return m_boxWidth; }
    int32_t GetBoxHeight() const { return m_boxHeight; }
    float GetSecondScale() const { return m_secondScale; }
    bool IsSecondScaleOn() const { return m_secondScaleOn; }
    void SetScriptKind(int32_t kind) { m_scriptKind = kind; }
    // Digit and word tests of the script kind (1: the Thai glyph codes too).
    bool IsScriptDigit(char16_t c) const;
    bool IsScriptWord(char16_t c) const;

private:
    // One entry of the history: a step and the snapshot of the run class,
    // line height and extra space above taken right after it (the two are
    // always pushed and popped together), packed into two words made in
    // registers: one push of two stores per step, where a record written
    // field by field costs a store per field. Undo hands the step out as
    // S_TEXT_LAYOUT_STEP.
    struct S_HISTORY_ENTRY {
        // Bits 0-31 the font (character) or width (advance, box), 32-47 the
        // code unit (character) or height (box), 48-55 the kind, 56-63 the
        // box's alignment.
        uint64_t step;
        // Bits 0-15 the line height, 16-31 the extra space above, 32-39 the
        // run class, 40 the box's affects-height flag.
        uint64_t snapshot;
    };

    // The current line's glyphs as the whole-line measure sees them: the
    // code units before the first zero, the sum of their truncated scaled
    // advances, and how many of them name a sub-font the font lacks.
    struct S_LINE_GLYPHS {
        int32_t count;
        int32_t sum;
        int32_t badFonts;
    };

    // The default sub-font's figures of one of the first 128 code units:
    // its advance (unscaled), its character height under the parameters and
    // its run-class bits (1 digit, 2 word) with bit 7 set once filled.
    struct S_QUICK_GLYPH {
        int8_t advance;
        uint8_t bits;
        uint16_t height;
    };
    static constexpr uint32_t kQuickGlyphCount = 128;
    static constexpr uint8_t kQuickFilled = 0x80;

    static bool Contains(const IVector<char16_t>* list, char16_t c);
    // The rule-checked, scaled and sub-font path of PutChar.
    int32_t PutCharChecked(char16_t c, int32_t font);
    // A character just put into the buffer (its class bits given): the run
    // class, its step and the line's width; kPutPlaced.
    int32_t Placed(char16_t c, int32_t font, bool digit, bool word, int32_t width);
    // Fills and returns the quick figures of `c` (below 128, not 0).
    S_QUICK_GLYPH FillQuickGlyph(char16_t c);
    // Forgets the quick figures (the font or the parameters changed).
    void ClearQuickGlyphs();
    // Whether PutChar may take its quick path (after any switch changes).
    void UpdateQuickPath();
    // trunc(scale X / second scale x advance) of one unit; false for a
    // sub-font the font lacks.
    bool GlyphTerm(char16_t c, int32_t font, int32_t* term) const;
    // `glyphs` of the units before `position`, with `c` at `position`.
    S_LINE_GLYPHS Extend(S_LINE_GLYPHS glyphs, int32_t position, char16_t c, int32_t font) const;
    // TestFit's verdict on a line that would measure `measured` with `c`.
    int32_t FitResult(char16_t c, int32_t measured) const;
    // Advance total plus the measure of `glyphs` (by value: kept in registers).
    int32_t WidthOf(S_LINE_GLYPHS glyphs) const;
    // The running sum again from the buffer (after a refill or a change of
    // scale or spacing).
    void RecountLine();
    S_TEXT_LINE* NewLineRecord() const;
    void FreeLineRecord(S_TEXT_LINE* line) const;
    void PushStep(int32_t kind, uint16_t codeOrHeight, int32_t fontOrWidth, uint8_t alignment = 0,
                  uint8_t affectsHeight = 0);
    uint16_t CharHeightInline(char16_t c) const;
    // The height of a default-font glyph record (null: the all-zero glyph).
    uint16_t HeightOfRecord(const uint8_t* record, char16_t c) const;
    void ReserveHistories();
    // Zeroes the first `used` entries (those past the count are zero) and
    // the running sum.
    void ClearBuffer(int32_t used);
    void FreeFinishedLines();
    // Frees the line records and clears the line buffer; the containers
    // and the holder stay.
    void ReleaseLines();
    void ApplyRuleSwitches();

    CAllocatorHolder* m_holder = nullptr;  // counted
    // Finished lines in an array: the lines are read by index, in order,
    // by the alignment and by every caller, which a linked list makes a
    // walk from the first line per read.
    prvt::S_SCL_ARRAY_EX<S_TEXT_LINE*> m_lines;
    S_TEXT_LINE* m_current = nullptr;
    int32_t m_count = 0;
    int32_t m_advanceTotal = 0;
    char16_t m_units[kLineCapacity + 1] = {};  // zero-terminated past the count
    int32_t m_fonts[kLineCapacity + 1] = {};
    S_LINE_GLYPHS m_glyphs{};
    float m_measureFactor = 1.0f;  // scale X / the second scale in use
    // A font with sub-fonts and no scale on the measure: the default font's
    // glyphs add their advances as they are (RecountLine sets it).
    bool m_plainMeasure = false;
    // The plain measure with no rule that looks at a character before it
    // is placed (no keep rules, no list A, no hanging): the default font's
    // first 128 code units are placed from m_quick.
    bool m_quickPath = false;
    S_QUICK_GLYPH m_quick[kQuickGlyphCount] = {};
    S_TEXT_PARAM m_param{};
    CN1GFont* m_font = nullptr;  // not counted: the font system keeps it
    uint32_t m_defaultFont = 0;
    const uint8_t* m_defaultData = nullptr;  // the default sub-font's glyph block
    int32_t m_boxWidth = 0;
    int32_t m_boxHeight = 0;
    const IVector<char16_t>* m_noStart = nullptr;
    const IVector<char16_t>* m_dropAtStart = nullptr;
    const IVector<char16_t>* m_noEnd = nullptr;
    const IVector<char16_t>* m_hanging = nullptr;
    prvt::S_SCL_STACK_EX<S_HISTORY_ENTRY> m_history;
    int32_t m_runClass = kRunNone;
    bool m_lineStartRule = false;
    bool m_lineEndRule = false;
    bool m_keepNumbers = false;
    bool m_keepWords = false;
    bool m_hangingAllowed = false;
    bool m_justWrapped = false;
    uint16_t m_lineHeight = 0;
    uint16_t m_extraAbove = 0;
    uint16_t m_defaultLineHeight = 0;
    float m_cellWidth = 16.0f;
    float m_cellHeight = 16.0f;
    uint16_t m_hangingReserve = 0;
    int32_t m_scriptKind = 0;
    float m_secondScale = 1.0f;
    bool m_secondScaleOn = false;
};

}  // namespace qmgl::scl
