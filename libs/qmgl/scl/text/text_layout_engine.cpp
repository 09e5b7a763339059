#include "qmgl/scl/text/text_layout_engine.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "qmgl/core/memory_allocator.h"
#include "qmgl/scl/container/allocator_holder.h"
#include "qmgl/scl/text/n1g_font.h"
#include "qmgl/scl/text/text_metrics.h"

namespace qmgl::scl {
namespace {

int32_t RoundHalfAwayFromZero(float value)
{
    return static_cast<int32_t>(std::round(value));
}

constexpr bool DigitTest(char16_t c)
{
    return c >= u'0' && c <= u'9';
}

constexpr bool WordTest(char16_t c)
{
    return (c >= 0x41 && c <= 0x5A) || (c >= 0x61 && c <= 0x7A) || (c >= 0xC0 && c <= 0x17E) ||
           (c >= 0x400 && c <= 0x52F) || (c >= 0x2DE0 && c <= 0x2DFF) || (c >= 0xA640 && c <= 0xA69F) ||
           c == 0x22 || c == 0x27 || c == 0x2E;
}

// The run class a character of the first 128 code units brings to a run:
// bit 0 digit, bit 1 word (the script kinds differ only far above them).
constexpr uint32_t kAsciiClassCount = 128;
struct S_ASCII_CLASSES {
    uint8_t bits[kAsciiClassCount];
};
constexpr S_ASCII_CLASSES MakeAsciiClasses()
{
    S_ASCII_CLASSES classes{};
    for (uint32_t c = 0; c < kAsciiClassCount; ++c)
        classes.bits[c] = static_cast<uint8_t>((DigitTest(static_cast<char16_t>(c)) ? 1 : 0) |
                                               (WordTest(static_cast<char16_t>(c)) ? 2 : 0));
    return classes;
}
constexpr S_ASCII_CLASSES kAsciiClasses = MakeAsciiClasses();

// The fields of a history entry (S_HISTORY_ENTRY's bit layout).
constexpr int32_t EntryFontOrWidth(uint64_t step)
{
    return static_cast<int32_t>(static_cast<uint32_t>(step));
}
constexpr uint16_t EntryCodeOrHeight(uint64_t step)
{
    return static_cast<uint16_t>(step >> 32);
}
constexpr int32_t EntryKind(uint64_t step)
{
    return static_cast<uint8_t>(step >> 48);
}
constexpr uint8_t EntryAlignment(uint64_t step)
{
    return static_cast<uint8_t>(step >> 56);
}
constexpr uint16_t EntryLineHeight(uint64_t snapshot)
{
    return static_cast<uint16_t>(snapshot);
}
constexpr uint16_t EntryExtraAbove(uint64_t snapshot)
{
    return static_cast<uint16_t>(snapshot >> 16);
}
constexpr int32_t EntryRunClass(uint64_t snapshot)
{
    return static_cast<uint8_t>(snapshot >> 32);
}
constexpr uint8_t EntryAffectsHeight(uint64_t snapshot)
{
    return static_cast<uint8_t>((snapshot >> 40) & 1u);
}

}  // namespace

bool IsDigitChar(char16_t c)
{
    return DigitTest(c);
}

bool IsWordChar(char16_t c)
{
    return WordTest(c);
}

bool CTextLayoutEngine::IsScriptDigit(char16_t c) const
{
    // The Thai writer's glyph codes of U+0E50-U+0E59 (and U+0E4F) count too.
    return IsDigitChar(c) || (m_scriptKind == 1 && c >= 0xE04B && c <= 0xE055);
}

bool CTextLayoutEngine::IsScriptWord(char16_t c) const
{
    return IsWordChar(c) || (m_scriptKind == 1 && c >= 0xE001 && c <= 0xEFFA);
}

CTextLayoutEngine::CTextLayoutEngine() = default;

CTextLayoutEngine::~CTextLayoutEngine()
{
    ReleaseAll();
}

bool CTextLayoutEngine::Contains(const IVector<char16_t>* list, char16_t c)
{
    if (list == nullptr)
        return false;
    for (uint32_t n = 0; n < list->GetCount(); ++n)
        if (*list->At(n) == c)
            return true;
    return false;
}

S_TEXT_LINE* CTextLayoutEngine::NewLineRecord() const
{
    IMemoryAllocator* allocator = m_holder != nullptr ? m_holder->GetAllocator() : nullptr;
    if (allocator == nullptr)
        return nullptr;
    void* block = allocator->Allocate(sizeof(S_TEXT_LINE), &kLayoutTag);
    if (block != nullptr)
        std::memset(block, 0, sizeof(S_TEXT_LINE));
    return static_cast<S_TEXT_LINE*>(block);
}

void CTextLayoutEngine::FreeLineRecord(S_TEXT_LINE* line) const
{
    if (line != nullptr && m_holder != nullptr && m_holder->GetAllocator() != nullptr)
        m_holder->GetAllocator()->Free(line);
}

void CTextLayoutEngine::ReserveHistories()
{
    // Emptied, not released: a block grown by a long text serves the next
    // one, which would otherwise regrow it (and copy it) from 100 entries.
    m_history.Clear();
    m_history.Reserve(kReserve);
}

bool CTextLayoutEngine::Init(CAllocatorHolder* holder, CN1GFont* font)
{
    if (holder != nullptr && holder == m_holder) {
        // The same holder again: the containers keep their blocks.
        ReleaseLines();
    } else {
        ReleaseAll();
        CAllocatorHolder::Retain(holder);
        m_holder = holder;
        m_lines.SetAllocator(holder);
        m_history.SetAllocator(holder);
    }
    m_lines.Reserve(kReserve);
    m_font = font;
    m_defaultData = font != nullptr ? font->GetSubFontData(m_defaultFont) : nullptr;
    // The measure's switches and the quick figures follow the font just given.
    ClearQuickGlyphs();
    RecountLine();
    ReserveHistories();
    m_current = NewLineRecord();
    return m_current != nullptr;
}

void CTextLayoutEngine::FreeFinishedLines()
{
    for (uint32_t n = 0; n < m_lines.GetCount(); ++n)
        FreeLineRecord(*m_lines.At(n));
    m_lines.Clear();
}

void CTextLayoutEngine::ClearBuffer(int32_t used)
{
    const size_t n = static_cast<size_t>(std::clamp<int32_t>(used, 0, static_cast<int32_t>(kLineCapacity) + 1));
    std::memset(m_units, 0, n * sizeof(m_units[0]));
    std::memset(m_fonts, 0, n * sizeof(m_fonts[0]));
    m_glyphs = S_LINE_GLYPHS{};
}

void CTextLayoutEngine::Reset()
{
    FreeFinishedLines();
    ClearBuffer(static_cast<int32_t>(kLineCapacity) + 1);
    m_count = 0;
    m_advanceTotal = 0;
    m_param = S_TEXT_PARAM{};
    m_boxWidth = 0;
    m_boxHeight = 0;
    m_defaultFont = 0;
    m_defaultData = m_font != nullptr ? m_font->GetSubFontData(0) : nullptr;
    m_noStart = m_dropAtStart = m_noEnd = m_hanging = nullptr;
    if (m_current != nullptr)
        std::memset(m_current, 0, sizeof(*m_current));
    ReserveHistories();
    m_runClass = kRunNone;
    m_hangingAllowed = false;
    m_hangingReserve = 0;
    m_scriptKind = 0;
    m_justWrapped = false;
    ClearQuickGlyphs();
    RecountLine();
}

void CTextLayoutEngine::ReleaseLines()
{
    FreeFinishedLines();
    FreeLineRecord(m_current);
    m_current = nullptr;
    // A line left open by a failed layout must not reach the next text.
    ClearBuffer(static_cast<int32_t>(kLineCapacity) + 1);
    m_count = 0;
    m_advanceTotal = 0;
    m_cellWidth = 16.0f;
    m_cellHeight = 16.0f;
}

void CTextLayoutEngine::ReleaseAll()
{
    ReleaseLines();
    m_lines.Release();
    m_history.Release();
    CAllocatorHolder* holder = m_holder;
    m_holder = nullptr;
    m_lines.SetAllocator(nullptr);
    m_history.SetAllocator(nullptr);
    if (holder != nullptr)
        CAllocatorHolder::Drop(holder);
}

void CTextLayoutEngine::ApplyRuleSwitches()
{
    const int32_t rules = m_param.ruleSwitches;
    m_lineStartRule = (rules & kRuleLineStart) != 0;
    m_lineEndRule = (rules & kRuleLineEnd) != 0;
    m_keepNumbers = (rules & kRuleKeepNumbers) != 0;
    m_keepWords = (rules & kRuleKeepWords) != 0 || m_param.wrapMode == kWrapKeepWords;
    m_hangingAllowed = (rules & kRuleHanging) != 0 && (m_param.wrapMode == 0 || m_param.wrapMode == 1);
}

void CTextLayoutEngine::SetParameters(const S_TEXT_PARAM& param)
{
    m_param = param;
    // The index selects a sub-font of the font, never a word past its table.
    m_defaultFont = m_font != nullptr ? m_font->ClampSubFont(param.fontIndex) : 0;
    m_defaultData = m_font != nullptr ? m_font->GetSubFontData(m_defaultFont) : nullptr;
    const S_CELL_SIZE cell = GetReferenceCellSize(m_font, m_defaultFont, param.scaleX, param.scaleY);
    m_cellWidth = cell.width;
    m_cellHeight = cell.height;
    const int32_t height = GetFontLineHeight(m_font, m_defaultFont, param.scaleY, param.lineSpacing);
    m_defaultLineHeight = static_cast<uint16_t>(height);
    m_lineHeight = m_defaultLineHeight;
    ApplyRuleSwitches();
    ClearQuickGlyphs();
    RecountLine();
}

void CTextLayoutEngine::SetSecondScale(float scale, bool on)
{
    m_secondScale = scale;
    m_secondScaleOn = on;
    RecountLine();
}

void CTextLayoutEngine::SetBox(int32_t width, int32_t height)
{
    m_boxWidth = width - static_cast<int32_t>(m_param.indent);
    m_boxHeight = height;
}

void CTextLayoutEngine::SetBreakRules(const IVector<char16_t>* noStart, const IVector<char16_t>* dropAtStart,
                                      const IVector<char16_t>* noEnd, const IVector<char16_t>* hanging)
{
    m_noStart = noStart;
    m_dropAtStart = dropAtStart;
    m_noEnd = noEnd;
    m_hanging = hanging;
    UpdateQuickPath();
    uint32_t widest = 0;
    if (hanging != nullptr && m_font != nullptr)
        for (uint32_t n = 0; n < hanging->GetCount(); ++n)
            widest = std::max<uint32_t>(widest, m_font->GetGlyph(m_defaultFont, *hanging->At(n)).width);
    m_hangingReserve = static_cast<uint16_t>(static_cast<float>(widest) * m_param.scaleX);
}

int32_t CTextLayoutEngine::MeasureUnits(const char16_t* units, const int32_t* fonts) const
{
    return MeasureText(units, fonts, m_font, m_param.scaleX, m_param.charSpacing, m_secondScale, m_secondScaleOn);
}

bool CTextLayoutEngine::GlyphTerm(char16_t c, int32_t font, int32_t* term) const
{
    if (font < 0 || static_cast<uint32_t>(font) >= m_font->GetSubFontCount())
        return false;
    const uint8_t* data = static_cast<uint32_t>(font) == m_defaultFont && m_defaultData != nullptr
                              ? m_defaultData
                              : m_font->GetSubFontData(font);
    const int8_t advance = CN1GFont::AdvanceIn(data, c);
    // Unscaled, the product is the advance itself: no float round trip.
    *term = m_measureFactor == 1.0f ? advance : static_cast<int32_t>(m_measureFactor * static_cast<float>(advance));
    return true;
}

CTextLayoutEngine::S_LINE_GLYPHS CTextLayoutEngine::Extend(S_LINE_GLYPHS glyphs, int32_t position, char16_t c,
                                                           int32_t font) const
{
    // The measure stops at a zero unit: nothing after one counts.
    if (m_font == nullptr || glyphs.count != position || c == 0)
        return glyphs;
    ++glyphs.count;
    int32_t term = 0;
    if (GlyphTerm(c, font, &term))
        glyphs.sum += term;
    else
        ++glyphs.badFonts;
    return glyphs;
}

int32_t CTextLayoutEngine::WidthOf(S_LINE_GLYPHS glyphs) const
{
    // The same arithmetic as MeasureText over the buffer, on the running sum.
    if (m_font == nullptr)
        return m_advanceTotal;
    const int32_t spacing = m_param.charSpacing;
    const int32_t gaps = glyphs.count > 0 ? glyphs.count - 1 : 0;
    if (glyphs.badFonts != 0)
        return m_advanceTotal + spacing * gaps - 1;
    const float s = m_secondScaleOn ? m_secondScale : 1.0f;
    // Unscaled, a sum a float holds exactly rounds to itself.
    constexpr int32_t kExactInFloat = 1 << 24;
    const int32_t glyphWidth = s == 1.0f && glyphs.sum >= -kExactInFloat && glyphs.sum <= kExactInFloat
                                   ? glyphs.sum
                                   : static_cast<int32_t>(std::round(static_cast<float>(glyphs.sum) * s));
    return m_advanceTotal + glyphWidth + spacing * gaps;
}

void CTextLayoutEngine::RecountLine()
{
    m_measureFactor = m_param.scaleX / (m_secondScaleOn ? m_secondScale : 1.0f);
    m_plainMeasure = m_font != nullptr && m_defaultData != nullptr && m_measureFactor == 1.0f &&
                     (!m_secondScaleOn || m_secondScale == 1.0f);
    m_glyphs = S_LINE_GLYPHS{};
    for (int32_t n = 0; n < m_count; ++n)
        m_glyphs = Extend(m_glyphs, n, m_units[n], m_fonts[n]);
    UpdateQuickPath();
}

int32_t CTextLayoutEngine::MeasureLine() const
{
    return WidthOf(m_glyphs);
}

bool CTextLayoutEngine::HistoryEndsWithLineBreak() const
{
    const S_HISTORY_ENTRY* last = const_cast<prvt::S_SCL_STACK_EX<S_HISTORY_ENTRY>&>(m_history).Peek();
    return last == nullptr || EntryKind(last->step) == kStepLineBreak;
}

int32_t CTextLayoutEngine::CheckKeepNumbers(char16_t c) const
{
    return m_keepNumbers && m_runClass == kRunDigits && HistoryEndsWithLineBreak() && IsScriptDigit(c) ? kPutKeepWhole
                                                                                                     : kPutPlaced;
}

int32_t CTextLayoutEngine::CheckKeepWords(char16_t c) const
{
    return m_keepWords && m_runClass == kRunWord && HistoryEndsWithLineBreak() && IsScriptWord(c) ? kPutKeepWhole
                                                                                                : kPutPlaced;
}

int32_t CTextLayoutEngine::CheckLineStart(char16_t c) const
{
    if (m_noStart == nullptr || !HistoryEndsWithLineBreak() || m_lines.GetCount() == 0)
        return kPutPlaced;
    if (c == kNoBreakSpace || (m_lineStartRule && m_justWrapped && Contains(m_noStart, c)))
        return Contains(m_dropAtStart, c) ? kPutDropped : kPutCarry;
    return kPutPlaced;
}

int32_t CTextLayoutEngine::TestFit(char16_t c, int32_t font, int32_t* width)
{
    const int32_t measured = WidthOf(Extend(m_glyphs, m_count, c, font));
    if (width != nullptr)
        *width = measured;
    return FitResult(c, measured);
}

int32_t CTextLayoutEngine::FitResult(char16_t c, int32_t measured) const
{
    const bool alone = m_count == 0;
    const int32_t reserve = m_hangingAllowed ? m_hangingReserve : 0;
    if (alone)
        return m_boxWidth - reserve < measured ? kPutTooWide : kPutPlaced;
    if (m_param.wrapMode == kWrapNoLimit)
        return kPutPlaced;
    if (!m_hangingAllowed)
        return measured > m_boxWidth ? kPutWrap : kPutPlaced;
    if (measured > m_boxWidth - reserve && !Contains(m_hanging, c))
        return kPutWrap;
    return kPutPlaced;
}

// Inline: the per-character path calls it once for every character.
inline uint16_t CTextLayoutEngine::CharHeightInline(char16_t c) const
{
    if (m_param.fixedLineHeight != 0 || m_font == nullptr)
        return m_defaultLineHeight;
    // The default sub-font's record read in place (a font without sub-fonts
    // has no data and an all-zero glyph).
    if (m_defaultData == nullptr)
        return HeightOfRecord(nullptr, c);
    return HeightOfRecord(CN1GFont::GlyphRecordIn(m_defaultData, c), c);
}

inline uint16_t CTextLayoutEngine::HeightOfRecord(const uint8_t* record, char16_t c) const
{
    const int32_t h = record != nullptr ? record[1] : 0;
    const int32_t o = record != nullptr ? static_cast<int8_t>(record[3]) : 0;
    if (h - o <= m_param.lineSpacing)
        return m_defaultLineHeight;
    // GetGlyphLineHeight's figure from the record just read: unscaled, its
    // float sum of small integers is exact and rounds to itself.
    if (m_param.scaleY == 1.0f && record != nullptr)
        return static_cast<uint16_t>(h + (o < h ? h - o : 0) + m_param.lineSpacing);
    return static_cast<uint16_t>(GetGlyphLineHeight(m_font, m_defaultFont, c, m_param.scaleY, m_param.lineSpacing));
}

uint16_t CTextLayoutEngine::GetCharHeight(char16_t c) const
{
    return CharHeightInline(c);
}

// Inline, the entry's two words made in registers and stored in place: a
// record written out and then copied whole is read back wider than it was
// written, which waits for the narrow writes to land.
inline void CTextLayoutEngine::PushStep(int32_t kind, uint16_t codeOrHeight, int32_t fontOrWidth, uint8_t alignment,
                                        uint8_t affectsHeight)
{
    S_HISTORY_ENTRY* entry = m_history.PushSlot();
    if (entry == nullptr)
        return;
    entry->step = uint64_t{static_cast<uint32_t>(fontOrWidth)} | uint64_t{codeOrHeight} << 32 |
                  uint64_t{static_cast<uint8_t>(kind)} << 48 | uint64_t{alignment} << 56;
    entry->snapshot = uint64_t{m_lineHeight} | uint64_t{m_extraAbove} << 16 |
                      uint64_t{static_cast<uint8_t>(m_runClass)} << 32 | uint64_t{affectsHeight & 1u} << 40;
}

// Both paths of PutChar end here, inline in each (the quick path's own
// figures stay in registers): the run class, the step and the line's width.
// Stores only where a figure changes: most characters change neither the
// run class nor the wrapped flag.
__attribute__((always_inline)) inline int32_t CTextLayoutEngine::Placed(char16_t c, int32_t font, bool digit,
                                                                        bool word, int32_t width)
{
    const int32_t runClass = m_runClass == kRunNone || m_runClass == kRunDigits
                                 ? (digit ? kRunDigits : word ? kRunWord : kRunNone)
                                 : (digit || word ? kRunWord : kRunNone);
    if (runClass != m_runClass)
        m_runClass = runClass;
    PushStep(kStepCharacter, c, font);
    m_current->width = static_cast<uint16_t>(width);
    if (m_justWrapped)
        m_justWrapped = false;
    return kPutPlaced;
}

void CTextLayoutEngine::ClearQuickGlyphs()
{
    std::memset(m_quick, 0, sizeof(m_quick));
}

void CTextLayoutEngine::UpdateQuickPath()
{
    m_quickPath = m_plainMeasure && !m_keepNumbers && !m_keepWords && !m_hangingAllowed && m_noStart == nullptr;
}

CTextLayoutEngine::S_QUICK_GLYPH CTextLayoutEngine::FillQuickGlyph(char16_t c)
{
    S_QUICK_GLYPH glyph;
    glyph.advance = CN1GFont::AdvanceIn(m_defaultData, c);
    glyph.bits = static_cast<uint8_t>(kAsciiClasses.bits[c] | kQuickFilled);
    glyph.height = CharHeightInline(c);
    m_quick[c] = glyph;
    return glyph;
}

// The usual character, taken without the checks whose switches are off: one
// of the first 128 code units in the default sub-font, unscaled, on a line
// of measured glyphs. The same figures as PutCharChecked to the bit.
int32_t CTextLayoutEngine::PutChar(char16_t c, int32_t font)
{
    if (!m_quickPath || static_cast<uint32_t>(c) - 1u >= kQuickGlyphCount - 1u ||
        static_cast<uint32_t>(font) != m_defaultFont || m_count >= static_cast<int32_t>(kLineCapacity) ||
        m_glyphs.count != m_count || m_glyphs.badFonts != 0)
        return PutCharChecked(c, font);
    S_QUICK_GLYPH glyph = m_quick[c];
    if (glyph.bits == 0)
        glyph = FillQuickGlyph(c);
    const int32_t count = m_count;
    const int32_t width = m_advanceTotal + m_glyphs.sum + glyph.advance + m_param.charSpacing * count;
    if (count == 0 ? m_boxWidth < width : width > m_boxWidth && m_param.wrapMode != kWrapNoLimit)
        return count == 0 ? kPutTooWide : kPutWrap;
    m_glyphs.count = count + 1;
    m_glyphs.sum += glyph.advance;
    m_units[count] = c;
    m_fonts[count] = font;
    m_count = count + 1;
    if (glyph.height > m_lineHeight)
        m_lineHeight = glyph.height;
    return Placed(c, font, (glyph.bits & 1) != 0, (glyph.bits & 2) != 0, width);
}

int32_t CTextLayoutEngine::PutCharChecked(char16_t c, int32_t font)
{
    int32_t result = CheckKeepNumbers(c);
    if (result == kPutPlaced)
        result = CheckKeepWords(c);
    // Without a no-line-start list the check always places.
    if (result == kPutPlaced && m_noStart != nullptr)
        result = CheckLineStart(c);
    if (result != kPutPlaced)
        return result;
    // The line buffer is fixed: a line never takes a 1,025th code unit.
    if (m_count >= static_cast<int32_t>(kLineCapacity))
        return kPutTooWide;
    const uint8_t* record = nullptr;
    S_LINE_GLYPHS next{};
    int32_t width;
    if (m_plainMeasure && static_cast<uint32_t>(font) == m_defaultFont && m_glyphs.count == m_count &&
        m_glyphs.badFonts == 0 && c != 0) {
        // The usual case, Extend and WidthOf without their scales: a
        // default-font glyph on a line of measured glyphs, unscaled. Its
        // record also gives the height below.
        record = CN1GFont::GlyphRecordIn(m_defaultData, c);
        width = m_advanceTotal + m_glyphs.sum + static_cast<int8_t>(record[4]) + m_param.charSpacing * m_glyphs.count;
    } else {
        next = Extend(m_glyphs, m_count, c, font);
        width = WidthOf(next);
    }
    result = FitResult(c, width);
    if (result != kPutPlaced)
        return result;
    if (record != nullptr) {
        // Added in place: new figures carried through the checks above are
        // spilled field by field and read back whole, which waits for the
        // narrow writes to land.
        ++m_glyphs.count;
        m_glyphs.sum += static_cast<int8_t>(record[4]);
    } else {
        m_glyphs.count = next.count;
        m_glyphs.sum = next.sum;
        m_glyphs.badFonts = next.badFonts;
    }
    m_units[m_count] = c;
    m_fonts[m_count] = font;
    ++m_count;
    const uint16_t height = record != nullptr && m_param.fixedLineHeight == 0 ? HeightOfRecord(record, c)
                                                                              : CharHeightInline(c);
    // Stores only where a figure changes: most characters change neither
    // the height, the run class nor the wrapped flag.
    if (height > m_lineHeight)
        m_lineHeight = height;

    bool digit;
    bool word;
    if (c < kAsciiClassCount) {
        digit = (kAsciiClasses.bits[c] & 1) != 0;
        word = (kAsciiClasses.bits[c] & 2) != 0;
    } else {
        digit = IsScriptDigit(c);
        word = IsScriptWord(c);
    }
    return Placed(c, font, digit, word, width);
}

bool CTextLayoutEngine::AddAdvance(int32_t width)
{
    m_advanceTotal += width;
    const int32_t measured = MeasureLine();
    if (m_param.wrapMode != kWrapNoLimit && measured > m_boxWidth) {
        m_advanceTotal -= width;
        return false;
    }
    m_current->width = static_cast<uint16_t>(measured);
    m_current->advanceTotal = static_cast<uint16_t>(m_current->advanceTotal + width);
    return true;
}

bool CTextLayoutEngine::Advance(int32_t width)
{
    if (!AddAdvance(width))
        return false;
    m_runClass = kRunNone;
    PushStep(kStepAdvance, 0, width);
    return true;
}

uint16_t CTextLayoutEngine::GetBoxExtraAbove(uint16_t height, uint8_t alignment) const
{
    if (height == 0 || static_cast<float>(height) <= m_cellHeight)
        return 0;
    const float over = static_cast<float>(height) - m_cellHeight;
    if (alignment == 2)
        return static_cast<uint16_t>(static_cast<int32_t>(over) + 4);
    if (alignment == 1)
        return static_cast<uint16_t>(RoundHalfAwayFromZero(0.5f * over) + 4);
    return 0;
}

uint16_t CTextLayoutEngine::GetBoxLineHeight(uint16_t height, uint8_t alignment) const
{
    if (height == 0 || static_cast<float>(height) <= m_cellHeight)
        return 0;
    const float over = static_cast<float>(height) - m_cellHeight;
    if (alignment == 0)
        return static_cast<uint16_t>(static_cast<int32_t>(over + m_defaultLineHeight) + 4);
    if (alignment == 1)
        return static_cast<uint16_t>(RoundHalfAwayFromZero(0.5f * over) + 4 + m_defaultLineHeight);
    return 0;
}

bool CTextLayoutEngine::PutBox(uint16_t width, uint16_t height, uint8_t alignment, bool affectsHeight)
{
    if (!AddAdvance(width))
        return false;
    if (affectsHeight) {
        m_extraAbove = std::max(m_extraAbove, GetBoxExtraAbove(height, alignment));
        m_lineHeight = std::max(m_lineHeight, GetBoxLineHeight(height, alignment));
    }
    m_runClass = kRunNone;
    PushStep(kStepBox, height, width, alignment, affectsHeight ? 1 : 0);
    return true;
}

int32_t CTextLayoutEngine::CanBreakAfterLast() const
{
    if (m_count == 0)
        return kPutPlaced;
    const char16_t last = m_units[m_count - 1];
    if (last == kNoBreakSpace || (m_lineEndRule && Contains(m_noEnd, last)))
        return kPutNoBreak;
    return kPutPlaced;
}

int32_t CTextLayoutEngine::NewLine(bool forced)
{
    if (!forced && CanBreakAfterLast() != kPutPlaced)
        return kPutNoBreak;
    S_TEXT_LINE* fresh = NewLineRecord();
    if (fresh == nullptr || !m_lines.Add(m_current)) {
        FreeLineRecord(fresh);
        return kPutNoBreak;
    }
    m_current->count = static_cast<int16_t>(m_count);
    m_current->height = m_lineHeight;
    m_current->extraAbove = m_extraAbove;
    m_current = fresh;
    ClearBuffer(m_count);
    m_count = 0;
    m_advanceTotal = 0;
    if (forced)
        m_runClass = kRunNone;
    // The snapshot is the new line's own state: an undo back to this line's
    // start must leave it as a fresh line, not as tall as the line before.
    m_lineHeight = m_defaultLineHeight;
    m_extraAbove = 0;
    PushStep(kStepLineBreak, 0, 0);
    return kPutPlaced;
}

void CTextLayoutEngine::PushHyphenPoint()
{
    PushStep(kStepHyphen, 0, 0);
}

bool CTextLayoutEngine::Undo(S_TEXT_LAYOUT_STEP* out)
{
    S_TEXT_LAYOUT_STEP step{};
    S_HISTORY_ENTRY entry{};
    if (!m_history.Pop(&entry)) {
        if (out != nullptr)
            *out = step;
        return true;
    }
    step.kind = EntryKind(entry.step);
    if (step.kind == kStepCharacter) {
        step.code = EntryCodeOrHeight(entry.step);
        step.font = EntryFontOrWidth(entry.step);
    } else if (step.kind == kStepAdvance || step.kind == kStepBox) {
        step.width = EntryFontOrWidth(entry.step);
    }
    if (step.kind == kStepBox) {
        step.height = EntryCodeOrHeight(entry.step);
        step.alignment = EntryAlignment(entry.step);
        step.affectsHeight = EntryAffectsHeight(entry.snapshot);
    }
    switch (step.kind) {
    case kStepCharacter:
        if (m_count > 0) {
            --m_count;
            int32_t term = 0;
            if (m_glyphs.count > m_count) {
                m_glyphs.count = m_count;
                if (!GlyphTerm(m_units[m_count], m_fonts[m_count], &term))
                    --m_glyphs.badFonts;
                m_glyphs.sum -= term;
            }
            m_units[m_count] = 0;
            m_fonts[m_count] = 0;
        }
        m_current->width = static_cast<uint16_t>(MeasureLine());
        break;
    case kStepAdvance:
    case kStepBox:
        m_advanceTotal -= step.width;
        m_current->advanceTotal = static_cast<uint16_t>(m_current->advanceTotal - step.width);
        m_current->width = static_cast<uint16_t>(MeasureLine());
        break;
    case kStepLineBreak: {
        S_TEXT_LINE* previous = nullptr;
        if (!m_lines.RemoveLast(&previous) || previous == nullptr)
            break;
        *m_current = *previous;
        FreeLineRecord(previous);
        ClearBuffer(m_count);
        m_count = std::clamp<int32_t>(m_current->count, 0, kLineCapacity);
        m_advanceTotal = m_current->advanceTotal;
        // The line's characters are the last `count` character steps.
        int32_t position = m_count;
        for (uint32_t n = m_history.GetCount(); n > 0 && position > 0; --n) {
            const S_HISTORY_ENTRY* earlier = m_history.At(n - 1);
            if (EntryKind(earlier->step) != kStepCharacter)
                continue;
            --position;
            m_units[position] = static_cast<char16_t>(EntryCodeOrHeight(earlier->step));
            m_fonts[position] = EntryFontOrWidth(earlier->step);
        }
        RecountLine();
        break;
    }
    default: break;
    }
    // The snapshot of the step now last, or, before the first, the state of
    // a text not begun: a fixed seed height would leave a line that no
    // character raises shorter than the font's.
    if (const S_HISTORY_ENTRY* top = m_history.Peek()) {
        m_runClass = EntryRunClass(top->snapshot);
        m_lineHeight = EntryLineHeight(top->snapshot);
        m_extraAbove = EntryExtraAbove(top->snapshot);
    } else {
        m_runClass = kRunNone;
        m_lineHeight = m_defaultLineHeight;
        m_extraAbove = 0;
    }
    if (out != nullptr)
        *out = step;
    return true;
}

void CTextLayoutEngine::AlignLines()
{
    const uint32_t count = m_lines.GetCount();
    int32_t total = 0;
    uint32_t widest = 0;
    for (uint32_t n = 0; n < count; ++n) {
        const S_TEXT_LINE* line = GetLine(n);
        total += line->height + line->extraAbove;
        if (line->width > GetLine(widest)->width)
            widest = n;
    }
    const uint32_t vertical = m_param.alignment & 0x0Fu;
    const uint32_t horizontal = m_param.alignment >> 4;
    const int32_t spacing = m_param.lineSpacing;
    int32_t acc = 0;
    for (uint32_t n = 0; n < count; ++n) {
        S_TEXT_LINE* line = *m_lines.At(n);
        const int32_t extra = line->extraAbove;
        switch (vertical) {
        case 0: line->y = acc + extra; break;
        case 1:
            line->y = acc + extra - static_cast<int32_t>(-0.5f * static_cast<float>(spacing + m_boxHeight - total));
            break;
        case 2: line->y = m_boxHeight - 1 + extra + spacing - total + acc; break;
        default: line->y = acc; break;
        }
        switch (horizontal) {
        case 0: line->x = 0; break;
        case 1: line->x = static_cast<int32_t>(0.5f * static_cast<float>(m_boxWidth - line->width)); break;
        case 2: line->x = m_boxWidth - line->width - 1; break;
        default: line->x = 0; break;
        }
        acc += line->height + extra;
    }
    if (m_param.alignToWidest == 0 || count == 0)
        return;
    const S_TEXT_LINE* wide = GetLine(widest);
    for (uint32_t n = 0; n < count; ++n) {
        if (n == widest)
            continue;
        S_TEXT_LINE* line = *m_lines.At(n);
        switch (m_param.alignToWidest) {
        case 1: line->x = wide->x; break;
        case 2: line->x = static_cast<int32_t>(0.5f * static_cast<float>(wide->width - line->width) + wide->x); break;
        case 3: line->x = wide->width - line->width + wide->x; break;
        default: break;
        }
    }
}

}  // namespace qmgl::scl
