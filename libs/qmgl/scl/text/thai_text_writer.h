// The Thai text writer: the text writer with a small cluster buffer in
// front of its character operation. A Thai consonant with its vowel mark
// and tone mark becomes one glyph code of the font's private-use range
// before the writer sees it (Thai fonts keep one glyph per composed
// cluster, so nothing is positioned at draw time):
//   U+E000            zero width space (U+200B)
//   U+E001-U+E03A     U+0E01-U+0E3A one to one
//   U+E03B-U+E057     U+0E3F-U+0E5B one to one
//   U+E058 + 87c + r  consonant c (U+0E01 = 0) with combination r
// Every other operation first flushes the pending cluster. The layout
// engine's word and digit tests also take the glyph codes (script kind 1).
//
// Thread rules: as the text writer.
#pragma once
#include <cstdint>

#include "qmgl/scl/text/text_writer.h"

namespace qmgl::scl {

// The writer kind of the Thai writer in the font system's factory.
constexpr int32_t kThaiWriterKind = 1;

// Class of a UTF-16 code unit: 0 consonant, 1 spacing vowel, 2 upper
// vowel, 3 lower vowel, 4 U+0E33, 5 tone mark, 6 other, 7 other mark, -1
// anything else.
int32_t GetThaiClass(char16_t c);
// The one-to-one glyph code of a Thai character (U+200B: U+E000).
char16_t GetThaiGlyphCode(char16_t c);
// The glyph code of a consonant with a combining character (0: none) and a
// tone character (0: none); 0 when either is not in its list.
char16_t GetThaiClusterCode(char16_t consonant, char16_t combining, char16_t tone);
// Up to three characters of a glyph code; the count written.
int32_t DecodeThaiGlyphCode(char16_t code, char16_t* out);

class CThaiTextWriter final : public CTextWriter {
public:
    static constexpr int32_t kMaxPending = 4;

    static CTextWriter* Create(IMemoryAllocator* allocator);
    static void Delete(CTextWriter* writer, IMemoryAllocator* allocator);

    bool PutChar(char16_t code, int32_t font) override;
    bool SetParameters(const S_TEXT_PARAM& param) override;
    bool Finish(bool resolveTags) override;
    bool NewLine(bool forced) override;
    bool Advance(int32_t width) override;
    bool SetPosition(float x, float y, bool xGiven, bool yGiven) override;
    bool PushCurrentPosition() override;
    bool PushPosition(float x, float y, bool useCurrentX, bool useCurrentY) override;
    bool PopPosition() override;
    bool SetColor(uint32_t colour) override;
    bool SetColor0(uint32_t colour) override;
    bool SetColor1(uint32_t colour) override;
    bool SetColor2(uint32_t colour) override;
    bool SetColor3(uint32_t colour) override;
    bool ResetColor() override;
    bool PutSpace(uint64_t callback, int16_t width) override;
    bool PutBox(uint64_t callback, const int16_t* size, int32_t alignment, bool affectsHeight) override;
    bool SetObjectValue(uint64_t value) override;
    bool SetObjectBytes(const void* bytes, int32_t count) override;
    bool SetRubyScale(const float* scale) override;
    bool SetRubyFont(int32_t font) override;
    bool SetShadowColor(uint32_t colour) override;
    bool ResetShadowColor() override;
    bool SetOutlineColor(uint32_t colour) override;
    bool ResetOutlineColor() override;
    bool SetOutline(int32_t on) override;
    bool SetShadow(int32_t on) override;
    bool SetFont(uint8_t font) override;
    bool ResetFont() override;
    bool BeginTag(int32_t tag, const char16_t* text) override;
    bool EndTagWithText(int32_t tag, const char16_t* text) override;
    bool EndTag(int32_t tag) override;
    bool HyphenPoint(int32_t font) override;
    bool AddCommand(const S_TEXT_COMMAND& command) override;

    // Passes the pending cluster on as one glyph code.
    bool Flush();
    int32_t GetPendingCount() const { return m_pendingCount; }

private:
    struct S_PENDING {
        char16_t code;
        int32_t kind;
        int32_t extra;
    };
    bool PassOn(char16_t code, int32_t extra);
    // Flushes unless the base writer is already at work.
    bool FlushFirst();
    bool Compose(char16_t code, int32_t font);

    S_PENDING m_pending[kMaxPending] = {};
    int32_t m_pendingCount = 0;
    bool m_inside = false;  // characters go straight to the base writer
};

}  // namespace qmgl::scl
