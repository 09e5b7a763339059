#include "qmgl/scl/text/text_spans.h"

#include <cmath>
#include <vector>

#include "qmgl/scl/container/scl_stack_queue.h"
#include "qmgl/scl/layout_usage.h"
#include "qmgl/scl/text/n1g_font.h"
#include "qmgl/scl/text/text_layout_engine.h"
#include "qmgl/scl/text/text_metrics.h"

namespace qmgl::scl {
namespace {

constexpr uint32_t kOpenReserve = 256;
constexpr uint32_t kSpanReserve = 128;
constexpr uint32_t kInsertReserve = 64;
// Digits of one colour component that are read.
constexpr uint32_t kComponentDigits = 3;
constexpr uint32_t kColourComponents = 4;

struct S_OPEN_ENTRY {
    int32_t index;
    const S_TEXT_COMMAND* command;
};

struct S_INSERTION {
    int32_t index;
    S_TEXT_COMMAND command;
};

int32_t TagOf(const S_TEXT_COMMAND& command)
{
    return command.tag.tag;
}

class SpanResolver {
public:
    explicit SpanResolver(const S_SPAN_CONTEXT& context) : m_context(context)
    {
        m_open.SetAllocator(context.holder);
        m_span.SetAllocator(context.holder);
        m_insertions.SetAllocator(context.holder);
        m_open.Reserve(kOpenReserve);
        m_span.Reserve(kSpanReserve);
        m_insertions.Reserve(kInsertReserve);
    }

    bool Run();

private:
    bool Close(int32_t closeIndex, const S_TEXT_COMMAND& close);
    bool Insert(int32_t index, const S_TEXT_COMMAND& command) { return m_insertions.Push(S_INSERTION{index, command}); }
    // The span's characters in text order, with their fonts (zero-terminated).
    void SpanText(std::vector<char16_t>* units, std::vector<int32_t>* fonts) const;
    bool Align(int32_t tag, int32_t open, int32_t close);
    bool Background(int32_t open, const S_TEXT_COMMAND& opening);
    bool Ruby(int32_t open, const S_TEXT_COMMAND& closing);

    const S_SPAN_CONTEXT& m_context;
    prvt::S_SCL_STACK_EX<S_OPEN_ENTRY> m_open;
    prvt::S_SCL_QUEUE_EX<S_OPEN_ENTRY> m_span;  // the span's characters, last first
    prvt::S_SCL_STACK_EX<S_INSERTION> m_insertions;
};

void SpanResolver::SpanText(std::vector<char16_t>* units, std::vector<int32_t>* fonts) const
{
    for (uint32_t n = m_span.GetCount(); n > 0; --n) {
        const S_TEXT_COMMAND* command = m_span.At(n - 1)->command;
        units->push_back(command->character.code);
        fonts->push_back(command->character.font);
    }
    units->push_back(0);
    fonts->push_back(0);
}

bool SpanResolver::Align(int32_t tag, int32_t open, int32_t close)
{
    std::vector<char16_t> units;
    std::vector<int32_t> fonts;
    SpanText(&units, &fonts);
    const S_TEXT_PARAM& param = *m_context.param;
    const float w = static_cast<float>(MeasureTextCeil(units.data(), fonts.data(), m_context.font, param.scaleX,
                                                       param.charSpacing, m_context.secondScale,
                                                       m_context.secondScaleOn));
    const float W = static_cast<float>(m_context.boxWidth);
    const float x = tag == kTagLeft ? 0.0f : tag == kTagCenter ? 0.5f * (W - w) : W - w;
    return Insert(open, MakePushCommand(0.0f, 0.0f, true, true)) &&
           Insert(open, MakePositionCommand(x, 0.0f, true, false, false)) &&
           Insert(close, MakeTextCommand(kTextPopPosition));
}

bool SpanResolver::Background(int32_t open, const S_TEXT_COMMAND& opening)
{
    uint32_t units = 0;
    const uint8_t* text = GetCommandText(opening, &units);
    const uint32_t colour = ParseSpanColour(text, units);
    std::vector<char16_t> chars;
    std::vector<int32_t> fonts;
    SpanText(&chars, &fonts);
    const S_TEXT_PARAM& param = *m_context.param;
    const int32_t w = MeasureTextCeil(chars.data(), fonts.data(), m_context.font, param.scaleX, param.charSpacing,
                                      m_context.secondScale, m_context.secondScaleOn);
    // The height of the span's last character's font.
    const int32_t font = m_span.IsEmpty() ? param.fontIndex : m_span.At(0)->command->character.font;
    const int32_t h = GetFontLineHeight(m_context.font, m_context.font != nullptr ? m_context.font->ClampSubFont(font) : 0,
                                        param.scaleY, param.lineSpacing);
    S_TEXT_COMMAND fill = MakeColourCommand(kTextFillRect, colour);
    fill.rect.top = 0;
    fill.rect.left = 0;
    fill.rect.bottom = static_cast<uint16_t>(h);
    fill.rect.right = static_cast<uint16_t>(w);
    return Insert(open, fill);
}

bool SpanResolver::Ruby(int32_t open, const S_TEXT_COMMAND& closing)
{
    uint32_t count = 0;
    const uint8_t* text = GetCommandText(closing, &count);
    if (text == nullptr || count == 0)
        return true;
    const S_TEXT_PARAM& param = *m_context.param;
    std::vector<char16_t> base;
    std::vector<int32_t> baseFonts;
    SpanText(&base, &baseFonts);
    const float B = static_cast<float>(MeasureText(base.data(), baseFonts.data(), m_context.font, param.scaleX,
                                                   param.charSpacing, m_context.secondScale, m_context.secondScaleOn));
    float rubyScale = param.rubyScaleX;
    int32_t rubyFont = param.rubyFont;
    for (int32_t n = 0; n < open; ++n) {
        const S_TEXT_COMMAND* command = m_context.list->At(static_cast<uint32_t>(n));
        if (command->kind == kTextRubyScale)
            rubyScale = command->scale.x;
        else if (command->kind == kTextRubyFont)
            rubyFont = command->value.value & 0xFFFF;
    }
    if (rubyFont == -1)
        rubyFont = m_span.IsEmpty() ? param.fontIndex : m_span.At(m_span.GetCount() - 1)->command->character.font;
    std::vector<char16_t> ruby;
    for (uint32_t n = 0; n < count; ++n)
        ruby.push_back(static_cast<char16_t>(text[2 * n] | (text[2 * n + 1] << 8)));
    ruby.push_back(0);
    const std::vector<int32_t> rubyFonts(ruby.size(), rubyFont);
    const float m = static_cast<float>(MeasureText(ruby.data(), rubyFonts.data(), m_context.font,
                                                   param.scaleX * rubyScale, param.charSpacing,
                                                   m_context.secondScale, m_context.secondScaleOn));
    const uint32_t clamped = m_context.font != nullptr ? m_context.font->ClampSubFont(rubyFont) : 0;
    const float u = static_cast<float>(GetFontLineHeight(m_context.font, clamped, param.scaleY, 0));

    bool ok = Insert(open, MakePushCommand(0.0f, 0.0f, true, true)) &&
              Insert(open, MakePositionCommand(0.0f, -u, true, true, true)) &&
              Insert(open, MakeTextCommand(kTextBeginRuby));
    if (m < B) {
        // Equal gaps before, between and after the reading's characters.
        const float g = (B - m) / static_cast<float>(count + 1);
        float s = 0.0f;
        for (uint32_t n = 0; ok && n < count; ++n) {
            const float step = std::floor(s + g);
            s = s + g - step;
            ok = Insert(open, MakePositionCommand(step, 0.0f, true, false, true)) &&
                 Insert(open, MakeCharacterCommand(ruby[n], rubyFont));
        }
    } else {
        ok = ok && Insert(open, MakePositionCommand(0.5f * (B - m), 0.0f, true, false, true));
        for (uint32_t n = 0; ok && n < count; ++n)
            ok = Insert(open, MakeCharacterCommand(ruby[n], rubyFont));
    }
    return ok && Insert(open, MakeTextCommand(kTextEndRuby)) && Insert(open, MakeTextCommand(kTextPopPosition));
}

bool SpanResolver::Close(int32_t closeIndex, const S_TEXT_COMMAND& close)
{
    const int32_t tag = TagOf(close);
    if (m_open.IsEmpty())
        return false;
    while (m_open.Peek() != nullptr && m_open.Peek()->command->kind != kTextBeginTag) {
        S_OPEN_ENTRY entry{};
        m_open.Pop(&entry);
        if (!m_span.Push(entry))
            return false;
    }
    const S_OPEN_ENTRY* opening = m_open.Peek();
    if (opening == nullptr || TagOf(*opening->command) != tag)
        return false;
    bool ok = true;
    switch (tag) {
    case kTagLeft:
    case kTagCenter:
    case kTagRight:
        ok = Align(tag, opening->index, closeIndex);
        CountTextUsage(TextUsage::kAlignedSpans);
        break;
    case kTagBackgroundColour:
        ok = Background(opening->index, *opening->command);
        CountTextUsage(TextUsage::kBackgroundSpans);
        break;
    case kTagRuby:
        ok = Ruby(opening->index, close);
        CountTextUsage(TextUsage::kRubySpans);
        break;
    default: break;
    }
    if (!ok)
        return false;
    m_open.Pop(nullptr);
    // Characters of a nested span belong to the outer one too.
    if (!m_open.IsEmpty())
        for (uint32_t n = 0; n < m_span.GetCount(); ++n)
            if (!m_open.Push(*m_span.At(n)))
                return false;
    m_span.Clear();
    return true;
}

bool SpanResolver::Run()
{
    IList<S_TEXT_COMMAND>* list = m_context.list;
    const uint32_t count = list->GetCount();
    for (uint32_t index = 0; index < count; ++index) {
        const S_TEXT_COMMAND* command = list->At(index);
        if ((command->kind == kTextCharacter && !m_open.IsEmpty()) || command->kind == kTextBeginTag) {
            if (m_open.GetCount() >= kMaxOpenSpanEntries || !m_open.Push(S_OPEN_ENTRY{static_cast<int32_t>(index), command}))
                return false;
        } else if (command->kind == kTextEndTag) {
            if (!Close(static_cast<int32_t>(index), *command))
                return false;
        }
    }
    // The last recorded first: pairs of one index keep their recorded order.
    S_INSERTION insertion{};
    while (m_insertions.Pop(&insertion))
        if (!list->Insert(static_cast<uint32_t>(insertion.index), insertion.command))
            return false;
    return true;
}

}  // namespace

uint32_t ParseSpanColour(const uint8_t* text, uint32_t units)
{
    uint32_t components[kColourComponents] = {};
    uint32_t component = 0;
    uint32_t digits = 0;
    bool any = false;
    for (uint32_t n = 0; text != nullptr && n < units; ++n) {
        const uint8_t c = text[2 * n];  // the low byte of each unit
        if (c == ',') {
            if (++component >= kColourComponents)
                return 0;
            digits = 0;
            any = false;
            continue;
        }
        if (c < '0' || c > '9')
            continue;
        any = true;
        // At most three digits per component: more are not stored.
        if (digits < kComponentDigits) {
            components[component] = components[component] * 10 + (c - '0');
            ++digits;
        }
    }
    if (component + 1 < kColourComponents || !any)
        return 0;
    uint32_t colour = 0;
    for (uint32_t n = 0; n < kColourComponents; ++n) {
        if (components[n] > 255)
            return 0;
        colour |= components[n] << (8 * n);
    }
    return colour;
}

bool ResolveTextSpans(const S_SPAN_CONTEXT& context)
{
    if (context.list == nullptr || context.param == nullptr)
        return false;
    SpanResolver resolver(context);
    return resolver.Run();
}

}  // namespace qmgl::scl
