#include "qmgl/scl/text/text_writer.h"

#include <new>

#include "qmgl/core/memory_allocator.h"
#include "qmgl/scl/container/allocator_holder.h"
#include "qmgl/scl/layout_usage.h"
#include "qmgl/scl/text/n1g_font.h"
#include "qmgl/scl/text/text_metrics.h"
#include "qmgl/scl/text/text_spans.h"
#include "qmgl/scl/text/text_writer_depth.h"

namespace qmgl::scl {
namespace {

constexpr S_ALLOCATION_TAG kTextWriterTag{kTagCategoryTextWriter, 0};

}  // namespace

CTextWriter* CTextWriter::Create(IMemoryAllocator* allocator)
{
    if (allocator == nullptr)
        return nullptr;
    void* block = allocator->AllocateAligned(sizeof(CTextWriter), alignof(CTextWriter), &kTextWriterTag);
    return block != nullptr ? new (block) CTextWriter() : nullptr;
}

void CTextWriter::Delete(CTextWriter* writer, IMemoryAllocator* allocator)
{
    if (writer == nullptr)
        return;
    writer->~CTextWriter();
    allocator->Free(writer);
}

CTextWriter::CTextWriter()
{
    for (int n = 0; n < 4; ++n)
        m_colours[n] = m_defaultColours[n] = 0xFFFFFFFFu;
}

CTextWriter::~CTextWriter()
{
    Reset();
}

void CTextWriter::Reset()
{
    ClearPrivate();
    m_ghosts.Release();
    m_ghosts.SetAllocator(nullptr);
    // Released, so that the next holder's Init can give them its allocator.
    for (ReplayStack& replay : m_replays) {
        replay.Release();
        replay.SetAllocator(nullptr);
    }
    m_engine.ReleaseAll();
    CAllocatorHolder* holder = m_holder;
    m_holder = nullptr;
    if (holder != nullptr)
        CAllocatorHolder::Drop(holder);
    ResetState();
}

void CTextWriter::ResetState()
{
    m_font = nullptr;
    m_output = nullptr;
    m_payload = nullptr;
    m_cellWidth = 16.0f;
    m_cellHeight = 16.0f;
    m_status = 0;
    m_busy = false;
    m_spanList = nullptr;
    m_currentFont = 0;
    m_fontName = nullptr;
    m_secondScale = 1.0f;
    m_secondScaleOn = false;
    m_writerKind = 0;
    for (const IVector<char16_t>*& rule : m_rules)
        rule = nullptr;
}

bool CTextWriter::Init(CAllocatorHolder* holder, CN1GFont* font, const IVector<char16_t>* noStart,
                       const IVector<char16_t>* dropAtStart, const IVector<char16_t>* noEnd,
                       const IVector<char16_t>* hanging)
{
    if (holder != nullptr && holder == m_holder) {
        // Layouts in a row through one holder: the private copy and the
        // engine keep their blocks, which a long text would otherwise regrow
        // (and copy) from their first reserve every time.
        ResetState();
        ClearPrivate();
    } else {
        Reset();
        CAllocatorHolder::Retain(holder);
        m_holder = holder;
        m_ghosts.SetAllocator(holder);
    }
    m_font = font;
    m_ghosts.Reserve(kPrivateReserve);
    m_rules[0] = noStart;
    m_rules[1] = dropAtStart;
    m_rules[2] = noEnd;
    m_rules[3] = hanging;
    if (!m_engine.Init(holder, font))
        return false;
    m_engine.SetBreakRules(noStart, dropAtStart, noEnd, hanging);
    return true;
}

void CTextWriter::SetOutput(IList<S_TEXT_COMMAND>* list, IVector<uint8_t>* payload)
{
    m_output = list;
    m_payload = payload;
    m_spanList = list;
}

void CTextWriter::SetSecondScale(float scale, bool on)
{
    m_secondScale = scale;
    m_secondScaleOn = on;
    m_engine.SetSecondScale(scale, on);
}

bool CTextWriter::SetParameters(const S_TEXT_PARAM& param)
{
    m_engine.SetParameters(param);
    // The break rules' hanging reserve depends on the scale just set.
    m_engine.SetBreakRules(m_rules[0], m_rules[1], m_rules[2], m_rules[3]);
    const S_CELL_SIZE cell =
        GetReferenceCellSize(m_font, m_font != nullptr ? m_font->ClampSubFont(param.fontIndex) : 0, param.scaleX,
                             param.scaleY);
    m_cellWidth = cell.width;
    m_cellHeight = cell.height;
    m_currentFont = m_font != nullptr ? static_cast<int32_t>(m_font->ClampSubFont(param.fontIndex)) : param.fontIndex;
    m_writerKind = param.writerKind;
    m_engine.SetScriptKind(param.writerKind);
    return true;
}

void CTextWriter::ClearPrivate()
{
    m_ghosts.Clear();
    m_shownSinceGhost = 0;
}

uint32_t CTextWriter::GetPrivateCount() const
{
    uint32_t count = m_shownSinceGhost + m_ghosts.GetCount();
    for (uint32_t n = 0; n < m_ghosts.GetCount(); ++n)
        count += m_ghosts.At(n)->shownBefore;
    return count;
}

bool CTextWriter::Append(const S_TEXT_COMMAND& command)
{
    if (m_output == nullptr || !m_output->Add(command))
        return false;
    ++m_shownSinceGhost;
    return true;
}

bool CTextWriter::AppendGhost(const S_TEXT_COMMAND& command)
{
    if (!m_ghosts.Push(S_GHOST{command, m_shownSinceGhost, 0}))
        return false;
    m_shownSinceGhost = 0;
    return true;
}

bool CTextWriter::PopPrivate(S_MIRRORED* entry)
{
    if (m_shownSinceGhost > 0) {
        // The shown command is the output list's last: it leaves both.
        if (m_output == nullptr || !m_output->RemoveLast(&entry->command))
            return false;
        entry->ghost = 0;
        --m_shownSinceGhost;
        return true;
    }
    S_GHOST ghost{};
    if (!m_ghosts.Pop(&ghost))
        return false;
    entry->command = ghost.command;
    entry->ghost = 1;
    m_shownSinceGhost = ghost.shownBefore;
    return true;
}

bool CTextWriter::Finish(bool resolveTags)
{
    m_engine.NewLine(true);
    if (resolveTags) {
        S_SPAN_CONTEXT context;
        context.list = m_spanList;
        context.holder = m_holder;
        context.param = &m_engine.GetParameters();
        context.font = m_font;
        context.boxWidth = m_engine.GetBoxWidth();
        context.secondScale = m_secondScale;
        context.secondScaleOn = m_secondScaleOn;
        ResolveTextSpans(context);
    }
    m_engine.AlignLines();
    m_busy = false;
    return true;
}

bool CTextWriter::PutChar(char16_t code, int32_t font)
{
    if (font == -1)
        font = m_currentFont;
    // Most characters fit where they stand: placed at once, outside the
    // retry loop (which the depth limit still guards for the rest). The
    // command is made before the engine runs, which gives its writes time
    // to land before the output list copies it.
    if (m_depth < kMaxBacktrackDepth) {
        const S_TEXT_COMMAND command = MakeCharacterCommand(code, font);
        const int32_t first = m_engine.PutChar(code, font);
        if (first == kPutPlaced)
            return Append(command);
        return PlaceAfter(first, code, font);
    }
    return PlaceAfter(-1, code, font);
}

bool CTextWriter::PlaceAfter(int32_t first, char16_t code, int32_t font)
{
    S_BACKTRACK_DEPTH guard(m_depth);
    if (guard.TooDeep())
        return false;
    for (int32_t attempt = 0; attempt < kMaxRetries; ++attempt) {
        const int32_t result = attempt == 0 && first >= 0 ? first : m_engine.PutChar(code, font);
        switch (result) {
        case kPutPlaced: return Append(MakeCharacterCommand(code, font));
        case kPutWrap:
            m_status = 1;
            if (m_engine.NewLine(false) == kPutPlaced) {
                if (!Append(MakeTextCommand(kTextNewLine)))
                    return false;
                m_engine.SetJustWrapped(true);
                CountTextUsage(TextUsage::kWrappedLines);
                break;
            }
            m_status = 4;
            if (!BreakEarlier())
                return false;
            break;
        case kPutCarry:
            m_status = 2;
            if (!CarryOne())
                return false;
            CountTextUsage(TextUsage::kCharactersCarried);
            break;
        case kPutDropped:
            // Kept in the private copy only: it is not drawn.
            m_status = 3;
            m_engine.SetRunClass(kRunNone);
            return AppendGhost(MakeCharacterCommand(code, font));
        case kPutKeepWhole:
            m_status = m_engine.GetRunClass() == kRunDigits ? 6 : 5;
            if (!MoveWord())
                return false;
            CountTextUsage(TextUsage::kWordsKeptWhole);
            break;
        default: return false;
        }
    }
    return false;
}

bool CTextWriter::NewLine(bool forced)
{
    if (m_engine.NewLine(forced) != kPutPlaced)
        return false;
    if (forced)
        CountTextUsage(TextUsage::kLineBreaks);
    return Append(MakeTextCommand(kTextNewLine));
}

bool CTextWriter::Advance(int32_t width)
{
    if (!m_engine.Advance(width)) {
        if (!NewLine(false) || !m_engine.Advance(width))
            return false;
    }
    S_TEXT_COMMAND command = MakeTextCommand(kTextAdvance);
    command.advance.width = width;
    return Append(command);
}

bool CTextWriter::SetPosition(float x, float y, bool xGiven, bool yGiven)
{
    return Append(MakePositionCommand(x, y, xGiven, yGiven, false));
}

bool CTextWriter::PushCurrentPosition()
{
    return PushPosition(0.0f, 0.0f, true, true);
}

bool CTextWriter::PushPosition(float x, float y, bool useCurrentX, bool useCurrentY)
{
    return Append(MakePushCommand(x, y, useCurrentX, useCurrentY));
}

bool CTextWriter::PopPosition()
{
    return Append(MakeTextCommand(kTextPopPosition));
}

bool CTextWriter::SetColor(uint32_t colour)
{
    for (uint32_t& c : m_colours)
        c = colour;
    CountTextUsage(TextUsage::kColourCommands);
    return Append(MakeColourCommand(kTextColour, colour));
}

bool CTextWriter::SetColor0(uint32_t colour)
{
    m_colours[0] = colour;
    return Append(MakeColourCommand(kTextColour0, colour));
}

bool CTextWriter::SetColor1(uint32_t colour)
{
    m_colours[1] = colour;
    return Append(MakeColourCommand(kTextColour0 + 1, colour));
}

bool CTextWriter::SetColor2(uint32_t colour)
{
    m_colours[2] = colour;
    return Append(MakeColourCommand(kTextColour0 + 2, colour));
}

bool CTextWriter::SetColor3(uint32_t colour)
{
    m_colours[3] = colour;
    return Append(MakeColourCommand(kTextColour0 + 3, colour));
}

bool CTextWriter::ResetColor()
{
    for (int n = 0; n < 4; ++n)
        m_colours[n] = m_defaultColours[n];
    return Append(MakeTextCommand(kTextResetColour));
}

bool CTextWriter::PutSpace(uint64_t callback, int16_t width)
{
    const int16_t size[2] = {width, 0};
    return PutBox(callback, size, 0, true);
}

bool CTextWriter::PutBox(uint64_t callback, const int16_t* size, int32_t alignment, bool affectsHeight)
{
    if (size == nullptr)
        return false;
    int32_t width = size[0];
    int32_t height = size[1];
    if (m_secondScaleOn) {
        width = static_cast<int32_t>(static_cast<float>(width) * m_secondScale);
        height = static_cast<int32_t>(static_cast<float>(height) * m_secondScale);
    }
    const auto w = static_cast<uint16_t>(width);
    const auto h = static_cast<uint16_t>(height);
    const auto a = static_cast<uint8_t>(alignment);
    if (!m_engine.PutBox(w, h, a, affectsHeight)) {
        if (m_engine.NewLine(false) == kPutPlaced) {
            if (!Append(MakeTextCommand(kTextNewLine)))
                return false;
        } else if (!BreakEarlier()) {
            return false;
        }
        if (!m_engine.PutBox(w, h, a, affectsHeight))
            return false;
    }
    S_TEXT_COMMAND command = MakeTextCommand(kTextInlineObject);
    command.box.callback = callback;
    command.box.width = w;
    command.box.height = h;
    command.box.alignment = alignment;
    command.box.flags = affectsHeight ? 1u : 0u;
    return Append(command);
}

bool CTextWriter::SetObjectValue(uint64_t value)
{
    S_TEXT_COMMAND command = MakeTextCommand(kTextObjectValue);
    command.object.value = value;
    return Append(command);
}

bool CTextWriter::SetObjectBytes(const void* bytes, int32_t count)
{
    const int32_t offset = AppendPayloadBytes(m_payload, bytes, count);
    if (offset < 0)
        return false;
    S_TEXT_COMMAND command = MakeTextCommand(kTextObjectBytes);
    command.bytes.offset = offset;
    command.bytes.count = count;
    return Append(command);
}

bool CTextWriter::SetRubyScale(const float* scale)
{
    if (scale == nullptr)
        return false;
    S_TEXT_COMMAND command = MakeTextCommand(kTextRubyScale);
    command.scale.x = scale[0];
    command.scale.y = scale[1];
    return Append(command);
}

bool CTextWriter::SetRubyFont(int32_t font)
{
    return Append(MakeValueCommand(kTextRubyFont, font));
}

bool CTextWriter::SetShadowColor(uint32_t colour)
{
    return Append(MakeColourCommand(kTextShadowColour, colour));
}

bool CTextWriter::ResetShadowColor()
{
    return Append(MakeTextCommand(kTextResetShadowColour));
}

bool CTextWriter::SetOutlineColor(uint32_t colour)
{
    return Append(MakeColourCommand(kTextOutlineColour, colour));
}

bool CTextWriter::ResetOutlineColor()
{
    return Append(MakeTextCommand(kTextResetOutlineColour));
}

bool CTextWriter::SetOutline(int32_t on)
{
    return Append(MakeValueCommand(kTextOutline, on));
}

bool CTextWriter::SetShadow(int32_t on)
{
    return Append(MakeValueCommand(kTextShadow, on));
}

bool CTextWriter::SetFont(uint8_t font)
{
    // The command keeps the index as given; the writer's own characters
    // take a sub-font the font has.
    m_currentFont = m_font != nullptr ? static_cast<int32_t>(m_font->ClampSubFont(font)) : font;
    return Append(MakeValueCommand(kTextFont, font));
}

bool CTextWriter::ResetFont()
{
    const uint8_t index = m_engine.GetParameters().fontIndex;
    m_currentFont = m_font != nullptr ? static_cast<int32_t>(m_font->ClampSubFont(index)) : index;
    return Append(MakeTextCommand(kTextResetFont));
}

bool CTextWriter::AppendTag(int32_t kind, int32_t tag, const char16_t* text)
{
    if (m_output == nullptr || m_payload == nullptr)
        return false;
    const S_TEXT_OUTPUT output{m_output, m_payload};
    if (!AddTextTag(output, kind, tag, text))
        return false;
    ++m_shownSinceGhost;
    return true;
}

bool CTextWriter::BeginTag(int32_t tag, const char16_t* text)
{
    return AppendTag(kTextBeginTag, tag, text);
}

bool CTextWriter::EndTagWithText(int32_t tag, const char16_t* text)
{
    return AppendTag(kTextEndTag, tag, text);
}

bool CTextWriter::EndTag(int32_t tag)
{
    return AppendTag(kTextEndTag, tag, nullptr);
}

bool CTextWriter::AddCommand(const S_TEXT_COMMAND& command)
{
    return Append(command);
}

}  // namespace qmgl::scl
