#include "qmgl/scl/text/thai_text_writer.h"

#include <new>

#include "qmgl/core/memory_allocator.h"

namespace qmgl::scl {
namespace {

constexpr S_ALLOCATION_TAG kThaiWriterTag{kTagCategoryTextWriter, 1};

constexpr char16_t kZeroWidthSpace = u'\u200B';
constexpr char16_t kCombining[17] = {0x0E31, 0x0E34, 0x0E35, 0x0E36, 0x0E37, 0x0E47, 0x0E38, 0x0E39, 0x0E3A,
                                     0x0E33, 0x0E48, 0x0E49, 0x0E4A, 0x0E4B, 0x0E4C, 0x0E4D, 0x0E4E};
constexpr char16_t kTones[7] = {0x0E48, 0x0E49, 0x0E4A, 0x0E4B, 0x0E4C, 0x0E4D, 0x0E4E};
constexpr int32_t kCodesPerConsonant = 87;

bool InThaiRange(char16_t c)
{
    return (c >= 0x0E01 && c <= 0x0E3A) || (c >= 0x0E3F && c <= 0x0E5B);
}

bool IsMarkClass(int32_t kind)
{
    return kind == 2 || kind == 3 || kind == 4 || kind == 5 || kind == 7;
}

template <size_t N> int32_t IndexIn(const char16_t (&list)[N], char16_t c)
{
    for (size_t n = 0; n < N; ++n) {
        if (list[n] == c)
            return static_cast<int32_t>(n);
    }
    return -1;
}

}  // namespace

int32_t GetThaiClass(char16_t c)
{
    if (c >= 0x0E01 && c <= 0x0E2E)
        return 0;
    if (c == 0x0E30 || c == 0x0E32 || (c >= 0x0E40 && c <= 0x0E45))
        return 1;
    if (c == 0x0E31 || (c >= 0x0E34 && c <= 0x0E37) || c == 0x0E47)
        return 2;
    if (c >= 0x0E38 && c <= 0x0E3A)
        return 3;
    if (c == 0x0E33)
        return 4;
    if (c >= 0x0E48 && c <= 0x0E4B)
        return 5;
    if (c == 0x0E3F || c == 0x0E46 || (c >= 0x0E4F && c <= 0x0E5B) || c == 0x02EF)
        return 6;
    if (c >= 0x0E4C && c <= 0x0E4E)
        return 7;
    return -1;
}

char16_t GetThaiGlyphCode(char16_t c)
{
    if (c == kZeroWidthSpace)
        return 0xE000;
    if (c >= 0x0E01 && c <= 0x0E3A)
        return static_cast<char16_t>(c + 4 - 11780);
    if (c >= 0x0E3F && c <= 0x0E5B)
        return static_cast<char16_t>(c - 11780);
    return c;
}

char16_t GetThaiClusterCode(char16_t consonant, char16_t combining, char16_t tone)
{
    const int32_t entry = IndexIn(kCombining, combining);
    if (entry < 0)
        return 0;
    int32_t toneNumber = 0;
    if (tone != 0) {
        toneNumber = IndexIn(kTones, tone) + 1;
        if (toneNumber == 0)
            return 0;
    }
    const int32_t r = entry < 10 ? 8 * entry : entry + 70;
    const auto base = static_cast<uint16_t>(static_cast<uint32_t>(consonant) * kCodesPerConsonant + r + 7681);
    return static_cast<char16_t>(base + toneNumber);
}

int32_t DecodeThaiGlyphCode(char16_t code, char16_t* out)
{
    if (code < 0xE000)
        return 0;
    const int32_t a = code - 0xE000;
    if (a == 0) {
        out[0] = kZeroWidthSpace;
        return 1;
    }
    if (a < 88) {
        out[0] = static_cast<char16_t>(a < 0x3B ? a + 0x0E00 : a + 0x0E04);
        return 1;
    }
    const int32_t consonant = (a - 88) / kCodesPerConsonant;
    const int32_t r = (a - 88) % kCodesPerConsonant;
    if (consonant > 0x2E - 1)
        return 0;
    out[0] = static_cast<char16_t>(0x0E01 + consonant);
    if (r >= 80) {
        out[1] = kCombining[r - 70];
        return 2;
    }
    const char16_t combining = kCombining[r / 8];
    const int32_t tone = r % 8;
    if (tone == 0) {
        out[1] = combining;
        return 2;
    }
    // A tone with U+0E33 comes before it.
    if (combining == 0x0E33) {
        out[1] = kTones[tone - 1];
        out[2] = combining;
    } else {
        out[1] = combining;
        out[2] = kTones[tone - 1];
    }
    return 3;
}

CTextWriter* CThaiTextWriter::Create(IMemoryAllocator* allocator)
{
    if (allocator == nullptr)
        return nullptr;
    void* block = allocator->AllocateAligned(sizeof(CThaiTextWriter), alignof(CThaiTextWriter), &kThaiWriterTag);
    return block != nullptr ? new (block) CThaiTextWriter() : nullptr;
}

void CThaiTextWriter::Delete(CTextWriter* writer, IMemoryAllocator* allocator)
{
    if (writer == nullptr)
        return;
    writer->~CTextWriter();
    allocator->Free(writer);
}

bool CThaiTextWriter::PassOn(char16_t code, int32_t extra)
{
    const bool inside = m_inside;
    m_inside = true;
    const bool ok = CTextWriter::PutChar(code, extra);
    m_inside = inside;
    return ok;
}

bool CThaiTextWriter::Flush()
{
    const int32_t count = m_pendingCount;
    m_pendingCount = 0;
    if (count == 0)
        return true;
    if (count > kMaxPending)
        return false;
    const S_PENDING* p = m_pending;
    char16_t code = 0;
    if (count == 1)
        code = GetThaiGlyphCode(p[0].code);
    else if (count == 2)
        code = GetThaiClusterCode(p[0].code, p[1].code, 0);
    else
        code = GetThaiClusterCode(p[0].code, p[1].code, p[2].code);
    return PassOn(code, p[0].extra);
}

bool CThaiTextWriter::Compose(char16_t code, int32_t font)
{
    if (!InThaiRange(code))
        return Flush() && PassOn(code == kZeroWidthSpace ? GetThaiGlyphCode(code) : code, font);
    const int32_t kind = GetThaiClass(code);
    if (kind == 0) {
        if (!Flush())
            return false;
        m_pending[0] = {code, kind, font};
        m_pendingCount = 1;
        return true;
    }
    if (kind == 1 || kind == 6)
        return Flush() && PassOn(GetThaiGlyphCode(code), font);
    if (!IsMarkClass(kind))
        return Flush();  // dropped
    const int32_t n = m_pendingCount;
    if (n == 0)
        return PassOn(GetThaiGlyphCode(code), font);
    if (m_pending[0].kind != 0 || n >= 3)
        return Flush() && PassOn(GetThaiGlyphCode(code), font);
    if (n == 1) {
        m_pending[m_pendingCount++] = {code, kind, font};
        return true;
    }
    const int32_t second = m_pending[1].kind;
    if ((second == 2 || second == 3 || second == 4) && (kind == 5 || kind == 7)) {
        m_pending[m_pendingCount++] = {code, kind, font};
        return true;
    }
    if ((second == 5 || second == 7) && (kind == 2 || kind == 3 || kind == 4)) {
        // The vowel goes before the tone typed first.
        m_pending[m_pendingCount++] = {code, kind, font};
        const S_PENDING tone = m_pending[1];
        m_pending[1] = m_pending[2];
        m_pending[2] = tone;
        return true;
    }
    return Flush() && PassOn(GetThaiGlyphCode(code), font);
}

bool CThaiTextWriter::PutChar(char16_t code, int32_t font)
{
    if (m_inside)
        return CTextWriter::PutChar(code, font);
    m_inside = true;
    const bool ok = Compose(code, font);
    m_inside = false;
    return ok;
}

bool CThaiTextWriter::FlushFirst()
{
    return m_inside || Flush();
}

bool CThaiTextWriter::Finish(bool resolveTags)
{
    return FlushFirst() && CTextWriter::Finish(resolveTags);
}

bool CThaiTextWriter::SetParameters(const S_TEXT_PARAM& param)
{
    return FlushFirst() && CTextWriter::SetParameters(param);
}

bool CThaiTextWriter::NewLine(bool forced)
{
    return FlushFirst() && CTextWriter::NewLine(forced);
}

bool CThaiTextWriter::Advance(int32_t width)
{
    return FlushFirst() && CTextWriter::Advance(width);
}

bool CThaiTextWriter::SetPosition(float x, float y, bool xGiven, bool yGiven)
{
    return FlushFirst() && CTextWriter::SetPosition(x, y, xGiven, yGiven);
}

bool CThaiTextWriter::PushCurrentPosition()
{
    return FlushFirst() && CTextWriter::PushCurrentPosition();
}

bool CThaiTextWriter::PushPosition(float x, float y, bool useCurrentX, bool useCurrentY)
{
    return FlushFirst() && CTextWriter::PushPosition(x, y, useCurrentX, useCurrentY);
}

bool CThaiTextWriter::PopPosition()
{
    return FlushFirst() && CTextWriter::PopPosition();
}

bool CThaiTextWriter::SetColor(uint32_t colour)
{
    return FlushFirst() && CTextWriter::SetColor(colour);
}

bool CThaiTextWriter::SetColor0(uint32_t colour)
{
    return FlushFirst() && CTextWriter::SetColor0(colour);
}

bool CThaiTextWriter::SetColor1(uint32_t colour)
{
    return FlushFirst() && CTextWriter::SetColor1(colour);
}

bool CThaiTextWriter::SetColor2(uint32_t colour)
{
    return FlushFirst() && CTextWriter::SetColor2(colour);
}

bool CThaiTextWriter::SetColor3(uint32_t colour)
{
    return FlushFirst() && CTextWriter::SetColor3(colour);
}

bool CThaiTextWriter::ResetColor()
{
    return FlushFirst() && CTextWriter::ResetColor();
}

bool CThaiTextWriter::PutSpace(uint64_t callback, int16_t width)
{
    return FlushFirst() && CTextWriter::PutSpace(callback, width);
}

bool CThaiTextWriter::PutBox(uint64_t callback, const int16_t* size, int32_t alignment, bool affectsHeight)
{
    return FlushFirst() && CTextWriter::PutBox(callback, size, alignment, affectsHeight);
}

bool CThaiTextWriter::SetObjectValue(uint64_t value)
{
    return FlushFirst() && CTextWriter::SetObjectValue(value);
}

bool CThaiTextWriter::SetObjectBytes(const void* bytes, int32_t count)
{
    return FlushFirst() && CTextWriter::SetObjectBytes(bytes, count);
}

bool CThaiTextWriter::SetRubyScale(const float* scale)
{
    return FlushFirst() && CTextWriter::SetRubyScale(scale);
}

bool CThaiTextWriter::SetRubyFont(int32_t font)
{
    return FlushFirst() && CTextWriter::SetRubyFont(font);
}

bool CThaiTextWriter::SetShadowColor(uint32_t colour)
{
    return FlushFirst() && CTextWriter::SetShadowColor(colour);
}

bool CThaiTextWriter::ResetShadowColor()
{
    return FlushFirst() && CTextWriter::ResetShadowColor();
}

bool CThaiTextWriter::SetOutlineColor(uint32_t colour)
{
    return FlushFirst() && CTextWriter::SetOutlineColor(colour);
}

bool CThaiTextWriter::ResetOutlineColor()
{
    return FlushFirst() && CTextWriter::ResetOutlineColor();
}

bool CThaiTextWriter::SetOutline(int32_t on)
{
    return FlushFirst() && CTextWriter::SetOutline(on);
}

bool CThaiTextWriter::SetShadow(int32_t on)
{
    return FlushFirst() && CTextWriter::SetShadow(on);
}

bool CThaiTextWriter::SetFont(uint8_t font)
{
    return FlushFirst() && CTextWriter::SetFont(font);
}

bool CThaiTextWriter::ResetFont()
{
    return FlushFirst() && CTextWriter::ResetFont();
}

bool CThaiTextWriter::BeginTag(int32_t tag, const char16_t* text)
{
    return FlushFirst() && CTextWriter::BeginTag(tag, text);
}

bool CThaiTextWriter::EndTagWithText(int32_t tag, const char16_t* text)
{
    return FlushFirst() && CTextWriter::EndTagWithText(tag, text);
}

bool CThaiTextWriter::EndTag(int32_t tag)
{
    return FlushFirst() && CTextWriter::EndTag(tag);
}

bool CThaiTextWriter::HyphenPoint(int32_t font)
{
    return FlushFirst() && CTextWriter::HyphenPoint(font);
}

bool CThaiTextWriter::AddCommand(const S_TEXT_COMMAND& command)
{
    return FlushFirst() && CTextWriter::AddCommand(command);
}

}  // namespace qmgl::scl
