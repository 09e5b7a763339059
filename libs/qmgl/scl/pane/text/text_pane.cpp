#include "qmgl/scl/pane/text/text_pane.h"

#include <cstring>

#include "qmgl/scl/pane/pane.h"

namespace qmgl::scl {

CTextPaneBuffers::CTextPaneBuffers() = default;

void CTextPaneBuffers::Write(const S_TEXT_COMMAND& command)
{
    // A buffer that cannot grow keeps what it has: the draw shows less text
    // rather than commands whose bytes are missing.
    (void)m_commands[m_index].Add(command);
}

void CTextPaneBuffers::SetDirectDraw(bool direct)
{
    if (m_owner != nullptr) {
        m_owner->SetFlags(m_directBit, direct);
        return;
    }
    if (m_flags == nullptr)
        return;
    if (direct)
        *m_flags |= m_directBit;
    else
        *m_flags &= ~m_directBit;
}

void CTextPaneBuffers::PushColor(uint32_t colour)
{
    WriteColour(kTextColour, colour);
    (void)m_colours.Push(colour);
}

void CTextPaneBuffers::PopColourStack(prvt::S_SCL_STACK_EX<uint32_t>& stack, int32_t resetKind, int32_t setKind)
{
    if (stack.IsEmpty())
        return;
    (void)stack.Pop(nullptr);
    const uint32_t* top = stack.Peek();
    if (top == nullptr)
        Write(MakeTextCommand(resetKind));
    else
        WriteColour(setKind, *top);
}

void CTextPaneBuffers::PopColor() { PopColourStack(m_colours, kTextResetColour, kTextColour); }

void CTextPaneBuffers::PushSecondColor(uint32_t colour)
{
    WriteColour(kTextShadowColour, colour);
    (void)m_secondColours.Push(colour);
}

void CTextPaneBuffers::PopSecondColor()
{
    PopColourStack(m_secondColours, kTextResetShadowColour, kTextShadowColour);
}

void CTextPaneBuffers::SetPen(int32_t x, int32_t y)
{
    Write(MakePushCommand(0.0f, 0.0f, true, true));
    Write(MakePositionCommand(static_cast<float>(x), static_cast<float>(y), true, true, false));
}

void CTextPaneBuffers::AppendString(const char* text)
{
    if (text == nullptr)
        return;
    const size_t length = std::strlen(text);
    if (length > static_cast<size_t>(INT32_MAX))
        return;
    IVector<uint8_t>* bytes = &m_bytes[m_index];
    const int32_t count = static_cast<int32_t>(length);
    const int32_t offset = AppendPayloadBytes(bytes, text, count);
    if (offset < 0)
        return;
    // The command names where its bytes lie; without it the bytes go too.
    S_TEXT_COMMAND command = MakeTextCommand(kTextObjectBytes);
    command.bytes.offset = offset;
    command.bytes.count = count;
    if (!m_commands[m_index].Add(command))
        bytes->SetCount(static_cast<uint32_t>(offset));
}

void CTextPaneBuffers::CountCharacter()
{
    ++m_charactersInChunk;
    if (m_chunkMaximum == 0 || m_charactersInChunk < m_chunkMaximum)
        return;
    (void)m_chunks.Push(m_commands[m_index].GetCount());
    Write(MakeTextCommand(kTextResume));
    Write(MakeValueCommand(kModeCommand, m_mode));
    if (const uint32_t* top = m_colours.Peek())
        WriteColour(kTextColour, *top);
    if (const uint32_t* top = m_secondColours.Peek())
        WriteColour(kTextShadowColour, *top);
    m_charactersInChunk = 0;
}

void CTextPaneBuffers::AppendText(const char16_t* text)
{
    if (text == nullptr)
        return;
    for (const char16_t* p = text; *p != 0; ++p) {
        if (*p == 13 || *p == 10) {
            if (*p == 13 && p[1] == 10)
                ++p;
            Write(MakeTextCommand(kTextNewLine));
            continue;
        }
        const uint32_t* font = m_fonts.Peek();
        Write(MakeCharacterCommand(*p, static_cast<int32_t>(font != nullptr ? *font : m_defaultFont)));
        CountCharacter();
    }
}

void CTextPaneBuffers::PushScale(const float* scale)
{
    if (scale == nullptr)
        return;
    S_TEXT_COMMAND command = MakeTextCommand(kTextScale);
    command.scale.x = scale[0];
    command.scale.y = scale[1];
    Write(command);
    (void)m_scales.Push(S_TEXT_SCALE{scale[0], scale[1]});
}

void CTextPaneBuffers::PopScale()
{
    if (!m_scales.IsEmpty())
        (void)m_scales.Pop(nullptr);
    const S_TEXT_SCALE* top = m_scales.Peek();
    const S_TEXT_SCALE scale = top != nullptr ? *top : m_defaultScale;
    S_TEXT_COMMAND command = MakeTextCommand(kTextScale);
    command.scale.x = scale.x;
    command.scale.y = scale.y;
    Write(command);
}

void CTextPaneBuffers::PushFont(uint32_t font) { (void)m_fonts.Push(font); }

void CTextPaneBuffers::PopFont()
{
    if (!m_fonts.IsEmpty())
        (void)m_fonts.Pop(nullptr);
}

void CTextPaneBuffers::BeginMode()
{
    if (m_mode != 0)
        return;
    Write(MakeValueCommand(kModeCommand, 1));
    m_mode = 1;
}

void CTextPaneBuffers::EndMode()
{
    if (m_mode == 0)
        return;
    Write(MakeValueCommand(kModeCommand, 0));
    m_mode = 0;
}

bool CTextPaneBuffers::Setup(CAllocatorHolder* holder)
{
    bool ok = true;
    for (int i = 0; i < 2; ++i) {
        // Storage the buffer already owns stays where it is.
        (void)m_commands[i].SetAllocator(holder);
        m_commands[i].Reserve(kReservedCommands);
        ok = ok && m_commands[i].GetCapacity() >= kReservedCommands;
        (void)m_bytes[i].SetAllocator(holder);
        m_bytes[i].Reserve(kReservedBytes);
        ok = ok && m_bytes[i].GetCapacity() >= kReservedBytes;
    }
    prvt::S_SCL_STACK_EX<uint32_t>* words[] = {&m_colours, &m_secondColours, &m_fonts};
    for (auto* stack : words) {
        (void)stack->SetAllocator(holder);
        stack->Reserve(kReservedStackEntries);
        ok = ok && stack->GetCapacity() >= kReservedStackEntries;
    }
    (void)m_scales.SetAllocator(holder);
    m_scales.Reserve(kReservedStackEntries);
    ok = ok && m_scales.GetCapacity() >= kReservedStackEntries;
    (void)m_chunks.SetAllocator(holder);
    m_chunks.Reserve(kReservedStackEntries);
    return ok && m_chunks.GetCapacity() >= kReservedStackEntries;
}

void CTextPaneBuffers::Reset()
{
    for (int i = 0; i < 2; ++i) {
        (void)m_commands[i].Release();
        (void)m_bytes[i].Release();
    }
    (void)m_colours.Release();
    (void)m_secondColours.Release();
    (void)m_scales.Release();
    (void)m_fonts.Release();
    (void)m_chunks.Release();
    m_index = 0;
    m_defaultFont = 0;
    m_directOption = 0;
    m_mode = 0;
    m_directFactors[0] = m_directFactors[1] = 1.0f;
    m_defaultScale = {1.0f, 1.0f};
    m_charactersInChunk = 0;
}

bool CTextPaneBuffers::CloseForDraw()
{
    const uint32_t count = m_commands[m_index].GetCount();
    if (count == 0)
        return false;
    (void)m_chunks.Push(count);
    return true;
}

void CTextPaneBuffers::Flip()
{
    m_index = m_index == 0 ? 1 : 0;
    m_commands[m_index].Clear();
    m_bytes[m_index].Clear();
    m_colours.Clear();
    m_secondColours.Clear();
    m_scales.Clear();
    m_fonts.Clear();
    m_chunks.Clear();
    m_charactersInChunk = 0;
    m_mode = 0;
    Write(MakeValueCommand(kModeCommand, 0));
}

}  // namespace qmgl::scl
