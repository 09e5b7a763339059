// The writer's backtracking: taking steps and their commands back, replaying
// them after a break made elsewhere, and the three ways of breaking earlier
// (carrying a character down, moving the break before a no-break character,
// moving a word or number whole or breaking it at a hyphen point).
#include "qmgl/scl/text/text_writer.h"

#include "qmgl/scl/text/text_writer_depth.h"

namespace qmgl::scl {

bool CTextWriter::HyphenPoint(int32_t font)
{
    S_BACKTRACK_DEPTH guard(m_depth);
    if (guard.TooDeep())
        return false;
    if (font == -1)
        font = m_currentFont;
    for (int32_t attempt = 0; attempt < kMaxRetries; ++attempt) {
        if (m_engine.GetRunClass() != kRunWord || m_engine.IsHistoryEmpty())
            return false;
        if (m_engine.HistoryEndsWithLineBreak()) {
            // It would stand at a line start.
            m_status = 2;
            if (!CarryOne())
                return false;
            continue;
        }
        int32_t width = 0;
        if (m_engine.TestFit(u'-', font, &width) == kPutPlaced) {
            m_engine.PushHyphenPoint();
            return AppendGhost(MakeValueCommand(kTextHyphenPoint, font));
        }
        m_status = 1;
        if (m_engine.NewLine(false) == kPutPlaced) {
            if (!Append(MakeTextCommand(kTextNewLine)))
                return false;
            m_engine.SetJustWrapped(true);
        } else {
            m_status = 4;
            if (!BreakEarlier())
                return false;
        }
    }
    return false;
}

bool CTextWriter::Rewind(ReplayStack* replay, int32_t* kind)
{
    if (m_output == nullptr)
        return false;
    S_TEXT_LAYOUT_STEP step{};
    m_engine.Undo(&step);
    *kind = step.kind;
    for (;;) {
        S_MIRRORED entry{};
        if (!PopPrivate(&entry))
            return false;
        bool belongs = false;
        if (entry.ghost & 1) {
            belongs = step.kind == kStepHyphen;
        } else {
            switch (step.kind) {
            case kStepCharacter: belongs = entry.command.kind == kTextCharacter; break;
            case kStepAdvance: belongs = entry.command.kind == kTextAdvance; break;
            case kStepLineBreak: belongs = entry.command.kind == kTextNewLine; break;
            case kStepBox:
                belongs = entry.command.kind == kTextInlineObject;
                if (belongs)
                    entry.command.box.flags = (entry.command.box.flags & ~1u) | (step.affectsHeight & 1u);
                break;
            case kStepHyphen: belongs = true; break;
            default: break;
            }
        }
        if (replay != nullptr && !replay->Push(entry))
            return false;
        if (belongs)
            return true;
    }
}

bool CTextWriter::Replay(ReplayStack* replay)
{
    S_MIRRORED entry{};
    while (replay->Pop(&entry)) {
        const S_TEXT_COMMAND& command = entry.command;
        bool done = true;
        switch (command.kind) {
        case kTextCharacter: done = PutChar(command.character.code, command.character.font); break;
        case kTextNewLine: done = NewLine(false); break;
        case kTextAdvance: done = Advance(command.advance.width); break;
        case kTextInlineObject: {
            const int16_t size[2] = {static_cast<int16_t>(command.box.width), static_cast<int16_t>(command.box.height)};
            // The size was scaled when first placed: place it as it stands.
            const float scale = m_secondScale;
            const bool on = m_secondScaleOn;
            m_secondScaleOn = false;
            done = PutBox(command.box.callback, size, command.box.alignment, (command.box.flags & 1u) != 0);
            m_secondScale = scale;
            m_secondScaleOn = on;
            break;
        }
        case kTextHyphenPoint: done = HyphenPoint(command.value.value); break;
        default: done = Append(command); break;
        }
        if (!done)
            return false;
    }
    return true;
}

bool CTextWriter::LastCharBlocksBreak() const
{
    const char16_t last = m_engine.GetLastChar();
    return m_engine.GetCount() > 0 &&
           (last == kNoBreakSpace || (m_engine.LineEndRule() && m_engine.IsNoLineEnd(last)));
}

bool CTextWriter::PrepareReplay(ReplayStack* replay)
{
    // A kept stack holding a block has the holder already.
    replay->SetAllocator(m_holder);
    replay->Clear();
    replay->Reserve(kReplayReserve);
    return true;
}

CTextWriter::CReplayLease::CReplayLease(CTextWriter& writer) : m_writer(writer), m_stack(&m_own)
{
    if (writer.m_replaysInUse < kKeptReplays)
        m_stack = &writer.m_replays[writer.m_replaysInUse++];
    writer.PrepareReplay(m_stack);
}

CTextWriter::CReplayLease::~CReplayLease()
{
    // Leases end in the reverse order of their making (one per scope).
    if (m_stack != &m_own)
        --m_writer.m_replaysInUse;
}

bool CTextWriter::BreakAndReplay(ReplayStack* replay)
{
    if (m_engine.NewLine(false) != kPutPlaced)
        return false;
    m_engine.SetJustWrapped(true);
    if (!Append(MakeTextCommand(kTextNewLine)))
        return false;
    return Replay(replay);
}

bool CTextWriter::CarryOne()
{
    if (m_engine.GetLineCount() == 0)
        return false;
    const CReplayLease lease(*this);
    ReplayStack& replay = *lease.Get();
    int32_t kind = 0;
    // The automatic break first: it is made again after the carry.
    if (!Rewind(&replay, &kind) || kind != kStepLineBreak)
        return false;
    replay.Pop(nullptr);
    int32_t taken = 0;
    for (;;) {
        if (!Rewind(&replay, &kind) || kind == kStepLineBreak)
            return false;
        if (kind == kStepCharacter || kind == kStepBox)
            ++taken;
        if (taken >= 1 && !LastCharBlocksBreak())
            break;
    }
    return BreakAndReplay(&replay);
}

bool CTextWriter::BreakEarlier()
{
    const CReplayLease lease(*this);
    ReplayStack& replay = *lease.Get();
    int32_t kind = 0;
    do {
        if (!Rewind(&replay, &kind) || kind == kStepLineBreak || m_engine.IsHistoryEmpty())
            return false;
    } while (LastCharBlocksBreak());
    return BreakAndReplay(&replay);
}

bool CTextWriter::MoveWord()
{
    const CReplayLease lease(*this);
    ReplayStack& replay = *lease.Get();
    int32_t kind = 0;
    if (!Rewind(&replay, &kind) || kind != kStepLineBreak)
        return false;
    replay.Pop(nullptr);
    for (;;) {
        if (!Rewind(&replay, &kind) || kind == kStepLineBreak)
            return false;  // the word or number is longer than a line
        if (kind == kStepHyphen) {
            S_MIRRORED hyphen{};
            replay.Pop(&hyphen);
            if (!PutChar(u'-', hyphen.command.value.value))
                return false;
            return BreakAndReplay(&replay);
        }
        if (!LastCharBlocksBreak() && m_engine.GetRunClass() == kRunNone && !m_engine.HistoryEndsWithLineBreak())
            return BreakAndReplay(&replay);
    }
}

}  // namespace qmgl::scl
