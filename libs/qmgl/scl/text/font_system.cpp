#include "qmgl/scl/text/font_system.h"

#include <cmath>
#include <cstring>
#include <new>

#include "qmgl/core/engine_context.h"
#include "qmgl/core/memory_allocator.h"
#include "qmgl/scl/container/allocator_holder.h"
#include "qmgl/scl/layout_usage.h"
#include "qmgl/scl/text/text_command_array_sink.h"
#include "qmgl/scl/text/n1g_font.h"
#include "qmgl/scl/text/text_layout_engine.h"
#include "qmgl/scl/text/text_metrics.h"
#include "qmgl/scl/text/text_style.h"
#include "qmgl/scl/text/thai_text_writer.h"
#include "qmgl/scl/text/text_writer.h"

namespace qmgl::scl {
namespace {

constexpr char16_t kCaret = u'^';
constexpr char16_t kTilde = u'~';
constexpr uint8_t kCodeBeginTag = 0xFE;
constexpr uint8_t kCodeEndTag = 0xFF;

CTextWriter* CreatePlainWriter(IMemoryAllocator* allocator)
{
    return CTextWriter::Create(allocator);
}

int32_t HexDigit(char16_t c)
{
    if (c >= u'0' && c <= u'9')
        return c - u'0';
    if (c >= u'A' && c <= u'F')
        return c - u'A' + 10;
    return -1;
}

// The tag of a name that equals a table entry exactly; -1 otherwise.
int32_t FindTag(const char16_t* name)
{
    static const char* const kTags[] = {"USER", "LEFT", "CENTER", "RIGHT", "BGCOLOR", "RUBY"};
    for (int32_t tag = 0; tag < 6; ++tag) {
        const char* entry = kTags[tag];
        int32_t n = 0;
        while (entry[n] != 0 && name[n] == static_cast<char16_t>(entry[n]))
            ++n;
        if (entry[n] == 0 && name[n] == 0)
            return tag;
    }
    return -1;
}

int32_t RoundLinePosition(float v)
{
    return static_cast<int32_t>(std::round(v));
}

// Appends one laid-out text to another output: commands as they are, bytes
// at the end of the payload (offsets of byte commands moved along with them).
bool AppendTextOutput(const S_TEXT_OUTPUT& to, const IList<S_TEXT_COMMAND>& commands, const IVector<uint8_t>& payload)
{
    const int32_t base = to.payload != nullptr ? static_cast<int32_t>(to.payload->GetCount()) : 0;
    bool ok = true;
    if (to.list != nullptr) {
        for (uint32_t n = 0; n < commands.GetCount(); ++n) {
            S_TEXT_COMMAND command = *commands.At(n);
            if (command.kind == kTextObjectBytes)
                command.bytes.offset += base;
            ok = to.list->Add(command) && ok;
        }
    }
    if (to.payload != nullptr) {
        for (uint32_t n = 0; n < payload.GetCount(); ++n)
            ok = to.payload->Add(*payload.At(n)) && ok;
    }
    return ok;
}

// A command list and byte payload of the text service's own, reserved up
// front and given back at the end of the scope. The list is an array: the
// writer's span resolution and the line emission read it by index.
struct S_PRIVATE_TEXT {
    prvt::S_SCL_ARRAY_EX<S_TEXT_COMMAND> array;
    CTextCommandArraySink commands{&array};
    prvt::S_SCL_ARRAY_EX<uint8_t> payload;

    explicit S_PRIVATE_TEXT(CAllocatorHolder* holder)
    {
        array.SetAllocator(holder);
        array.Reserve(CFontSystem::kCommandReserve);
        payload.SetAllocator(holder);
        payload.Reserve(CFontSystem::kPayloadReserve);
    }
    ~S_PRIVATE_TEXT()
    {
        array.Release();
        array.SetAllocator(nullptr);
        payload.Release();
        payload.SetAllocator(nullptr);
    }
    S_PRIVATE_TEXT(const S_PRIVATE_TEXT&) = delete;
    S_PRIVATE_TEXT& operator=(const S_PRIVATE_TEXT&) = delete;
};

}  // namespace

void TextParamFromStyle(const S_TEXT_STYLE& style, S_TEXT_PARAM* param)
{
    param->scaleX = style.scaleX;
    param->scaleY = style.scaleY;
    param->rubyScaleX = style.rubyScaleX;
    param->rubyScaleY = style.rubyScaleY;
    param->rubyFont = style.rubyFont;
    param->charSpacing = style.characterSpacing;
    param->spacingFactor = style.spacingFactor;
    param->lineSpacing = style.baseSize;
    param->originX = style.originX;
    param->originY = style.originY;
    param->fontIndex = style.fontIndex;
    param->paletteIndex = style.paletteIndex;
    param->alignToWidest = style.alignToWidest;
    param->alignment = style.alignment;
    param->wrapMode = style.wrapMode;
    param->ruleSwitches = style.ruleSwitches;
    param->fixedLineHeight = style.fixedLineHeight;
    param->controlCodes = style.controlCodes;
    param->writerKind = style.writerKind;
    param->indent = style.indent;
}

CFontSystem* CFontSystem::Create(IMemoryAllocator* allocator)
{
    if (allocator == nullptr) {
        CEngineContext* context = GetEngineContext();
        allocator = context != nullptr ? context->GetAllocator() : nullptr;
    }
    if (allocator == nullptr)
        return nullptr;
    void* memory = allocator->AllocateAlignedCleared(sizeof(CFontSystem), alignof(CFontSystem), &kLayoutTag);
    return memory != nullptr ? new (memory) CFontSystem(allocator) : nullptr;
}

CFontSystem::CFontSystem(IMemoryAllocator* allocator) : m_allocator(allocator)
{
}

CFontSystem::~CFontSystem()
{
    Reset();
}

void CFontSystem::Destroy()
{
    IMemoryAllocator* allocator = m_allocator;
    this->~CFontSystem();
    allocator->Free(this);
}

void CFontSystem::Init(IMemoryAllocator* textAllocator, CN1GFont* font)
{
    ScopedCriticalSection guard(m_lock);
    SetFont(font);
    m_textAllocator = textAllocator != nullptr ? textAllocator : m_allocator;
    CAllocatorHolder* holder = CAllocatorHolder::Create(m_allocator, m_textAllocator);
    if (holder != nullptr) {
        CAllocatorHolder* old = m_holder;
        m_holder = holder;
        if (old != nullptr)
            CAllocatorHolder::Drop(old);
    }
    // The lists outlive a renewed text allocator: they live in the font
    // system's own allocator.
    if (m_listHolder == nullptr)
        m_listHolder = CAllocatorHolder::Create(m_allocator, m_allocator);
    for (auto& list : m_lists) {
        if (list.GetCapacity() == 0)
            list.SetAllocator(m_listHolder);
        list.Reserve(kListReserve);
    }
    m_unusedScale = 1.0f;
    m_factory[0] = {&CreatePlainWriter, &CTextWriter::Delete};
    m_factory[kThaiWriterKind] = {&CThaiTextWriter::Create, &CThaiTextWriter::Delete};
    m_factoryOn = 1;
    m_ready = 1;
}

void CFontSystem::SetFont(CN1GFont* font)
{
    if (font != nullptr)
        font->AddReference();
    CN1GFont* old = m_font;
    m_font = font;
    if (old != nullptr)
        old->ReleaseReference();
}

void CFontSystem::SetName(const char* name)
{
    if (m_name != nullptr)
        m_allocator->Free(m_name);
    m_name = nullptr;
    if (name == nullptr)
        return;
    const size_t length = std::strlen(name);
    auto* copy = static_cast<char*>(m_allocator->Allocate(length + 1, &kLayoutTag));
    if (copy == nullptr)
        return;
    std::memcpy(copy, name, length + 1);
    m_name = copy;
}

void CFontSystem::Reset()
{
    if (m_allocator == nullptr)
        return;
    ScopedCriticalSection guard(m_lock);
    SetName(nullptr);
    for (auto& list : m_lists) {
        list.Release();
        list.SetAllocator(nullptr);
    }
    ReleaseFont();
    if (m_holder != nullptr)
        CAllocatorHolder::Drop(m_holder);
    m_holder = nullptr;
    if (m_listHolder != nullptr)
        CAllocatorHolder::Drop(m_listHolder);
    m_listHolder = nullptr;
    m_textAllocator = nullptr;
    m_handler = nullptr;
    m_handlerUser = nullptr;
    m_ready = 0;
    for (uint8_t& on : m_switches)
        on = 0;
    m_status = 0;
    m_unusedScale = 1.0f;
    m_unusedValue = 0;
    m_factoryOn = 0;
    for (auto& entry : m_factory)
        entry = {};
}

IVector<char16_t>* CFontSystem::GetRuleList(int32_t which)
{
    return which >= 0 && which < 4 ? &m_lists[which] : nullptr;
}

bool CFontSystem::SetWriterFactory(int32_t kind, const S_TEXT_WRITER_FACTORY& entry)
{
    if (kind < 0 || kind >= kWriterKinds)
        return false;
    ScopedCriticalSection guard(m_lock);
    m_factory[kind] = entry;
    return true;
}

const char16_t* CFontSystem::ControlCode(CTextWriter* writer, const char16_t* text, bool* ended)
{
    // text[0] is the caret. A failing code calls nothing; the text goes on
    // after the unit where reading stopped (or ends with it).
    *ended = false;
    const char16_t* p = text + 1;
    int32_t code = 0;
    for (int digit = 0; digit < 2; ++digit, ++p) {
        const int32_t value = HexDigit(*p);
        if (value < 0) {
            if (*p == 0)
                *ended = true;
            return *p == 0 ? p : p + 1;
        }
        code = code * 16 + value;
    }
    char16_t payload[kMaxCodePayload + 1];
    int32_t length = 0;
    if (*p == kTilde) {
        ++p;
        for (;;) {
            if (*p == 0) {
                *ended = true;
                return p;
            }
            if (*p == kTilde) {
                ++p;
                break;
            }
            if (length == kMaxCodePayload)
                return p + 1;
            payload[length++] = *p++;
        }
    }
    payload[length] = 0;
    if (code == kCodeBeginTag || code == kCodeEndTag) {
        const char16_t* argument = payload + length;  // the empty string
        for (int32_t n = 0; n < length; ++n) {
            if (payload[n] == u',') {
                payload[n] = 0;
                argument = payload + n + 1;
                break;
            }
        }
        const int32_t tag = FindTag(payload);
        if (tag < 0)
            return p;
        if (code == kCodeBeginTag)
            writer->BeginTag(tag, argument);
        else if (tag == kTagRuby)
            writer->EndTagWithText(tag, argument);
        else
            writer->EndTag(tag);
        return p;
    }
    if (m_handler != nullptr)
        m_handler(writer, static_cast<uint8_t>(code), payload, m_handlerUser);
    return p;
}

bool CFontSystem::WriteText(CTextWriter* writer, const char16_t* text, bool controlCodes)
{
    bool escape = false;
    const char16_t* p = text;
    while (*p != 0) {
        const char16_t c = *p;
        if (c == kCaret && p[1] == kCaret && !escape) {
            escape = true;
            ++p;
            continue;
        }
        if (c == u'\n' || c == u'\r') {
            if (!writer->NewLine(true))
                return false;
            if (c == u'\r' && p[1] != 0)
                ++p;
            ++p;
        } else if (c == kCaret && controlCodes && !escape) {
            bool ended = false;
            p = ControlCode(writer, p, &ended);
            if (ended)
                return true;
        } else {
            if (!writer->PutChar(c, -1))
                return false;
            ++p;
        }
        escape = false;
    }
    return true;
}

bool CFontSystem::Draw(const S_TEXT_OUTPUT& output, const char16_t* text, const S_TEXT_PARAM& param, int32_t boxWidth,
                       int32_t boxHeight, bool secondScaleOn, float secondScale, int32_t* lineCount, S_TEXT_SIZE* size,
                       int32_t* widestAdvance, IVector<S_TEXT_LINE>* lines, const uint32_t* colours)
{
    if (m_ready == 0 || m_holder == nullptr)
        return false;
    if (text == nullptr)
        return true;
    S_PRIVATE_TEXT own(m_holder);
    CTextCommandArraySink& commands = own.commands;
    prvt::S_SCL_ARRAY_EX<uint8_t>& payload = own.payload;

    int32_t kind = param.writerKind;
    CTextWriter* writer = nullptr;
    if (m_factoryOn != 0) {
        if (kind >= 0 && kind < kWriterKinds && m_factory[kind].create != nullptr)
            writer = m_factory[kind].create(m_allocator);
        if (writer == nullptr && kind != 0 && m_factory[0].create != nullptr) {
            kind = 0;
            writer = m_factory[0].create(m_allocator);
        }
    }
    if (writer == nullptr)
        return true;
    if (kind < 0 || kind >= kWriterKinds)
        kind = 0;

    S_TEXT_PARAM used = param;
    if (used.wrapMode < kWrapNoLimit) {
        static constexpr int32_t kBits[5] = {kRuleLineStart, kRuleLineEnd, kRuleKeepNumbers, kRuleKeepWords,
                                             kRuleHanging};
        for (int32_t n = 0; n < 5; ++n) {
            if (m_switches[n] != 0)
                used.ruleSwitches |= kBits[n];
        }
        if (used.wrapMode == kWrapKeepWords)
            used.ruleSwitches |= kRuleKeepWords;
    }
    bool ok = writer->Init(m_holder, m_font, &m_lists[0], &m_lists[1], &m_lists[2], &m_lists[3]);
    if (ok) {
        writer->SetOutput(&commands, &payload);
        writer->SetParameters(used);
        writer->SetWriterKind(kind);
        writer->SetBox(boxWidth - static_cast<int32_t>(param.indent), boxHeight);
        writer->SetSecondScale(secondScale, secondScaleOn);
        writer->SetName(m_name);
        if (colours != nullptr)
            writer->SetColours(colours);
        writer->Begin();
        ok = WriteText(writer, text, param.controlCodes != 0);
        if (ok)
            ok = writer->Finish(param.controlCodes != 0);
        m_status = writer->GetStatus();
    }

    if (ok) {
        const CTextLayoutEngine& engine = writer->GetEngine();
        const uint32_t count = engine.GetLineCount();
        int32_t width = 0;
        int32_t height = 0;
        int32_t widest = 0;
        uint32_t next = 0;
        // Byte commands name offsets in this text's payload, which lands
        // behind what the output's payload already holds.
        const int32_t base = output.payload != nullptr ? static_cast<int32_t>(output.payload->GetCount()) : 0;
        for (uint32_t n = 0; n < count; ++n) {
            const S_TEXT_LINE* line = engine.GetLine(n);
            if (output.list != nullptr) {
                const float x = static_cast<float>(RoundLinePosition(static_cast<float>(line->x) + param.originX));
                const float y = static_cast<float>(RoundLinePosition(static_cast<float>(line->y) + param.originY));
                ok = output.list->Add(MakePositionCommand(x, y, true, true, false)) && ok;
            }
            while (next < commands.GetCount()) {
                const S_TEXT_COMMAND* command = commands.At(next++);
                if (command->kind == kTextNewLine)
                    break;
                if (output.list == nullptr)
                    continue;
                S_TEXT_COMMAND moved = *command;
                if (moved.kind == kTextObjectBytes)
                    moved.bytes.offset += base;
                ok = output.list->Add(moved) && ok;
            }
            width = line->width > width ? line->width : width;
            widest = line->advanceTotal > widest ? line->advanceTotal : widest;
            height += line->height + line->extraAbove;
            if (lines != nullptr)
                lines->Add(*line);
        }
        if (output.payload != nullptr) {
            for (uint32_t n = 0; n < payload.GetCount(); ++n)
                ok = output.payload->Add(*payload.At(n)) && ok;
        }
        height -= param.lineSpacing;
        if (lineCount != nullptr)
            *lineCount = static_cast<int32_t>(count);
        if (size != nullptr)
            *size = {width, height > 0 ? height : 0};
        if (widestAdvance != nullptr)
            *widestAdvance = widest;
        CountTextUsage(TextUsage::kTextsLaidOut);
    }
    if (m_factory[kind].destroy != nullptr)
        m_factory[kind].destroy(writer, m_allocator);
    else
        CTextWriter::Delete(writer, m_allocator);
    return ok;
}

bool CFontSystem::DrawText(const S_TEXT_OUTPUT& output, const char16_t* text, const S_TEXT_PARAM& param,
                           int32_t boxWidth, int32_t boxHeight, bool secondScaleOn, float secondScale,
                           const uint32_t* colours)
{
    ScopedCriticalSection guard(m_lock);
    if (text == nullptr)
        return true;
    m_status = 0;
    return Draw(output, text, param, boxWidth, boxHeight, secondScaleOn, secondScale, nullptr, nullptr, nullptr,
                nullptr, colours);
}

bool CFontSystem::Measure(S_TEXT_MEASURE* out, const char16_t* text, const S_TEXT_PARAM& param, int32_t boxWidth,
                          int32_t boxHeight, bool secondScaleOn, float secondScale)
{
    ScopedCriticalSection guard(m_lock);
    if (m_holder == nullptr)
        return false;
    S_PRIVATE_TEXT own(m_holder);
    CTextCommandArraySink& commands = own.commands;
    prvt::S_SCL_ARRAY_EX<uint8_t>& payload = own.payload;
    int32_t lines = 0;
    S_TEXT_SIZE size{0, 0};
    const bool ok = Draw(S_TEXT_OUTPUT{&commands, &payload}, text, param, boxWidth, boxHeight, secondScaleOn,
                         secondScale, &lines, &size, nullptr, nullptr, nullptr);
    if (ok && out != nullptr)
        *out = {size.width, size.height, lines};
    return ok;
}

bool CFontSystem::MeasureLines(S_TEXT_SIZE* out, const char16_t* text, int32_t font, float scaleX, float scaleY,
                               int32_t spacing, int32_t lineSpacing)
{
    ScopedCriticalSection guard(m_lock);
    if (out == nullptr || m_font == nullptr || m_holder == nullptr)
        return false;
    *out = {0, 0};
    if (text == nullptr)
        return true;
    uint64_t length = 0;
    while (text[length] != 0)
        ++length;
    IMemoryAllocator* allocator = m_holder->GetAllocator();
    auto* units = static_cast<char16_t*>(allocator->Allocate((length + 1) * sizeof(char16_t), &kLayoutTag));
    auto* fonts = static_cast<int32_t*>(allocator->Allocate((length + 1) * sizeof(int32_t), &kLayoutTag));
    bool ok = units != nullptr && fonts != nullptr;
    const int32_t face = static_cast<int32_t>(m_font->ClampSubFont(font < 0 ? 0 : static_cast<uint32_t>(font)));
    if (ok) {
        int32_t widest = 0;
        int32_t count = 0;
        uint64_t start = 0;
        for (uint64_t n = 0;; ++n) {
            const char16_t c = text[n];
            if (c != 0 && c != u'\n' && c != u'\r')
                continue;
            const uint64_t units64 = n - start;
            for (uint64_t k = 0; k < units64; ++k) {
                units[k] = text[start + k];
                fonts[k] = face;
            }
            units[units64] = 0;
            const int32_t width = MeasureTextCeil(units, fonts, m_font, scaleX, spacing, 1.0f, false);
            widest = width > widest ? width : widest;
            ++count;
            if (c == 0)
                break;
            if (c == u'\r' && text[n + 1] == u'\n')
                ++n;  // a CR LF pair is one break
            start = n + 1;
        }
        const int32_t lineHeight = GetFontLineHeight(m_font, static_cast<uint32_t>(face), scaleY, lineSpacing);
        out->width = static_cast<uint16_t>(widest);
        out->height = static_cast<uint16_t>(lineHeight * count);
    }
    if (units != nullptr)
        allocator->Free(units);
    if (fonts != nullptr)
        allocator->Free(fonts);
    return ok;
}

char16_t* CFontSystem::CopyText(const char16_t* text, bool dropBreaks)
{
    uint64_t length = 0;
    while (text[length] != 0)
        ++length;
    IMemoryAllocator* allocator = m_holder != nullptr ? m_holder->GetAllocator() : nullptr;
    if (allocator == nullptr)
        return nullptr;
    auto* copy = static_cast<char16_t*>(allocator->Allocate((length + 1) * sizeof(char16_t), &kLayoutTag));
    if (copy == nullptr)
        return nullptr;
    uint64_t out = 0;
    for (uint64_t n = 0; n < length; ++n) {
        const char16_t c = text[n];
        if (dropBreaks && (c == u'\r' || c == u'\n')) {
            if (c == u'\r' && n + 1 < length)
                ++n;
            continue;
        }
        copy[out++] = c;
    }
    copy[out] = 0;
    return copy;
}

bool CFontSystem::DrawFitted(const S_TEXT_OUTPUT& output, S_TEXT_PARAM* paramOut, const char16_t* text,
                             const S_TEXT_PARAM& param, int32_t boxWidth, int32_t boxHeight, bool secondScaleOn,
                             float secondScale, bool keepHeight, const uint32_t* colours)
{
    ScopedCriticalSection guard(m_lock);
    m_status = 0;
    S_TEXT_MEASURE measured{};
    if (!Measure(&measured, text, param, boxWidth, boxHeight, secondScaleOn, secondScale))
        return false;
    S_TEXT_PARAM fitted = param;
    const int32_t available = boxWidth - static_cast<int32_t>(param.indent);
    if (available < measured.width) {
        const float ratio = static_cast<float>(available) / static_cast<float>(measured.width);
        fitted.scaleX *= ratio;
        if (!keepHeight)
            fitted.scaleY *= ratio;
        fitted.spacingFactor = ratio;
    }
    if (paramOut != nullptr)
        *paramOut = fitted;
    S_TEXT_PARAM drawn = fitted;
    drawn.wrapMode = kWrapNoLimit;

    S_PRIVATE_TEXT own(m_holder);
    CTextCommandArraySink& commands = own.commands;
    prvt::S_SCL_ARRAY_EX<uint8_t>& payload = own.payload;
    prvt::S_SCL_ARRAY_EX<S_TEXT_LINE> lines;
    lines.SetAllocator(m_holder);
    lines.Reserve(kListReserve);
    int32_t lineCount = 0;
    S_TEXT_SIZE size{0, 0};
    int32_t widest = 0;
    bool ok = Draw(S_TEXT_OUTPUT{&commands, &payload}, text, drawn, boxWidth, boxHeight, secondScaleOn, secondScale,
                   &lineCount, &size, &widest, &lines, colours);
    if (ok)
        ok = AppendTextOutput(output, commands, payload);
    lines.Release();
    lines.SetAllocator(nullptr);
    return ok;
}

bool CFontSystem::DrawFittedLines(const S_TEXT_OUTPUT& output, S_TEXT_PARAM* paramOut, const char16_t* text,
                                  const S_TEXT_PARAM& param, int32_t boxWidth, int32_t boxHeight, bool secondScaleOn,
                                  float secondScale, const uint32_t* colours)
{
    ScopedCriticalSection guard(m_lock);
    if (text == nullptr)
        return true;
    char16_t* copy = CopyText(text, false);
    if (copy == nullptr)
        return false;
    const bool ok = DrawFitted(output, paramOut, copy, param, boxWidth, boxHeight, secondScaleOn, secondScale, true,
                               colours);
    m_holder->GetAllocator()->Free(copy);
    return ok;
}

bool CFontSystem::DrawFittedSingleLine(const S_TEXT_OUTPUT& output, S_TEXT_PARAM* paramOut, const char16_t* text,
                                       const S_TEXT_PARAM& param, int32_t boxWidth, int32_t boxHeight,
                                       bool secondScaleOn, float secondScale, bool keepHeight, const uint32_t* colours)
{
    ScopedCriticalSection guard(m_lock);
    if (text == nullptr)
        return true;
    char16_t* copy = CopyText(text, true);
    if (copy == nullptr)
        return false;
    const bool ok = DrawFitted(output, paramOut, copy, param, boxWidth, boxHeight, secondScaleOn, secondScale,
                               keepHeight, colours);
    m_holder->GetAllocator()->Free(copy);
    return ok;
}

bool CFontSystem::ConvertText(const S_TEXT_OUTPUT& output, S_TEXT_STYLE* style, const char16_t* text, int32_t boxWidth,
                              int32_t boxHeight, bool secondScaleOn, float secondScale)
{
    if (style == nullptr)
        return false;
    if (text == nullptr)
        return true;
    S_TEXT_PARAM param;
    TextParamFromStyle(*style, &param);
    S_TEXT_PARAM fitted = param;
    bool ok = false;
    switch (style->textMode) {
    case 1:
    case 2:
        ok = DrawFittedSingleLine(output, &fitted, text, param, boxWidth, boxHeight, secondScaleOn, secondScale,
                                  style->textMode == 2, style->mainColours);
        break;
    case 3:
        ok = DrawFittedLines(output, &fitted, text, param, boxWidth, boxHeight, secondScaleOn, secondScale,
                             style->mainColours);
        break;
    default:
        ok = DrawText(output, text, param, boxWidth, boxHeight, secondScaleOn, secondScale, style->mainColours);
        break;
    }
    if (ok) {
        style->scaleX = fitted.scaleX;
        style->scaleY = fitted.scaleY;
        style->spacingFactor = fitted.spacingFactor;
    }
    return ok;
}

}  // namespace qmgl::scl
