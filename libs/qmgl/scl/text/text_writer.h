// The text writer: lays a text out through its layout engine while writing
// text commands to an output list. It keeps a private copy of every command
// (with a ghost flag for those the output does not show) so that it can take
// commands back when the engine asks for a break elsewhere. The shown
// commands of that copy are the output list's own last records (each is
// appended to both at once and both lose it at once), so the copy holds
// only the ghosts and where they stand among the shown commands: a character that
// may not begin a line is carried down with the one before it, a break
// after a no-break character moves back, words and numbers move whole to the
// next line (or break at a hyphen point). Finish resolves tagged spans
// (text_spans.h) and places the lines.
//
// Status of the last layout: 0 nothing special, 1 a line was wrapped, 2 a
// character was carried, 3 a character was dropped at a line start, 4 the
// break was moved back, 5 a word moved, 6 a number moved.
//
// Thread rules: one thread at a time (the font system's lock or the pane's
// update).
#pragma once
#include <cstdint>

#include "qmgl/scl/container/scl_stack_queue.h"
#include "qmgl/scl/text/text_command.h"
#include "qmgl/scl/text/text_layout_engine.h"

namespace qmgl {
class IMemoryAllocator;
}

namespace qmgl::scl {

class CAllocatorHolder;
class CN1GFont;

// Writers are allocated with this category.
constexpr int32_t kTagCategoryTextWriter = 48;

class CTextWriter {
public:
    // A command of the private copy, as a rewind takes it back.
    struct S_MIRRORED {
        S_TEXT_COMMAND command;
        int32_t ghost;     // bit 0: not in the output list
        int32_t reserved;  // 0: the padding written with the flag, so that
                           // the entry is copied whole without a stall
    };
    // Ghosts the private copy reserves up front.
    static constexpr uint32_t kPrivateReserve = 64;
    // Entries each backtracking procedure reserves for its replay.
    static constexpr uint32_t kReplayReserve = 100;
    // Replay stacks the writer keeps for its backtracking, one per level of
    // nesting (a replay may backtrack again); a deeper level makes its own.
    static constexpr int32_t kKeptReplays = 4;

    // Allocates (category 48) and constructs a writer; null on failure.
    static CTextWriter* Create(IMemoryAllocator* allocator);
    // Destroys and frees a writer made by Create with the same allocator.
    static void Delete(CTextWriter* writer, IMemoryAllocator* allocator);

    CTextWriter();
    virtual ~CTextWriter();
    CTextWriter(const CTextWriter&) = delete;
    CTextWriter& operator=(const CTextWriter&) = delete;

    // Takes a reference on the holder, keeps the font and the break-rule
    // lists (A no-line-start, B dropped at a line start, C no-line-end,
    // D hanging; owned by the caller). False when the engine cannot start.
    bool Init(CAllocatorHolder* holder, CN1GFont* font, const IVector<char16_t>* noStart,
              const IVector<char16_t>* dropAtStart, const IVector<char16_t>* noEnd,
              const IVector<char16_t>* hanging);
    // Where commands go; the writer must have a list while it writes.
    void SetOutput(IList<S_TEXT_COMMAND>* list, IVector<uint8_t>* payload);
    void SetBox(int32_t width, int32_t height) { m_engine.SetBox(width, height); }
    void SetSecondScale(float scale, bool on);
    // Marks the writer busy for a new text (the font system does this).
    void Begin() { m_busy = true; }

    virtual bool SetParameters(const S_TEXT_PARAM& param);
    virtual bool Finish(bool resolveTags);
    virtual bool PutChar(char16_t code, int32_t font);
    virtual bool NewLine(bool forced);
    virtual bool Advance(int32_t width);
    virtual bool SetPosition(float x, float y, bool xGiven, bool yGiven);
    virtual bool PushCurrentPosition();
    virtual bool PushPosition(float x, float y, bool useCurrentX, bool useCurrentY);
    virtual bool PopPosition();
    virtual bool SetColor(uint32_t colour);
    virtual bool SetColor0(uint32_t colour);
    virtual bool SetColor1(uint32_t colour);
    virtual bool SetColor2(uint32_t colour);
    virtual bool SetColor3(uint32_t colour);
    virtual bool ResetColor();
    virtual bool PutSpace(uint64_t callback, int16_t width);
    // size: width and height.
    virtual bool PutBox(uint64_t callback, const int16_t* size, int32_t alignment, bool affectsHeight);
    virtual bool SetObjectValue(uint64_t value);
    virtual bool SetObjectBytes(const void* bytes, int32_t count);
    virtual bool SetRubyScale(const float* scale);
    virtual bool SetRubyFont(int32_t font);
    virtual bool SetShadowColor(uint32_t colour);
    virtual bool ResetShadowColor();
    virtual bool SetOutlineColor(uint32_t colour);
    virtual bool ResetOutlineColor();
    virtual bool SetOutline(int32_t on);
    virtual bool SetShadow(int32_t on);
    virtual bool SetFont(uint8_t font);
    virtual bool ResetFont();
    virtual bool BeginTag(int32_t tag, const char16_t* text);
    virtual bool EndTagWithText(int32_t tag, const char16_t* text);
    virtual bool EndTag(int32_t tag);
    virtual bool HyphenPoint(int32_t font);
    virtual bool AddCommand(const S_TEXT_COMMAND& command);

    // Back to the state after construction (colours excepted), dropping the
    // engine, the holder and the private copy.
    void Reset();

    int32_t GetStatus() const { return m_status; }
    bool IsBusy() const { return m_busy; }
    int32_t GetCurrentFont() const { return m_currentFont; }
    const CTextLayoutEngine& GetEngine() const { return m_engine; }
    CTextLayoutEngine& GetEngine() { return m_engine; }
    const uint32_t* GetColours() const { return m_colours; }
    // Commands in the private copy, shown and ghosts.
    uint32_t GetPrivateCount() const;
    void SetWriterKind(int32_t kind) { m_writerKind = kind; }
    int32_t GetWriterKind() const { return m_writerKind; }
    // The name recorded for the text (not copied; the caller keeps it).
    void SetName(const char* name) { m_fontName = name; }
    // Default and current colours, four corners each.
    void SetColours(const uint32_t* colours)
    {
        for (int n = 0; n < 4; ++n)
            m_colours[n] = m_defaultColours[n] = colours[n];
    }

protected:
    using ReplayStack = prvt::S_SCL_STACK_EX<S_MIRRORED>;
    // A replay stack for one backtracking procedure: the writer's next kept
    // stack, emptied (its block serves every retry of every text), or one
    // of its own when all are in use.
    class CReplayLease {
    public:
        explicit CReplayLease(CTextWriter& writer);
        ~CReplayLease();
        CReplayLease(const CReplayLease&) = delete;
        CReplayLease& operator=(const CReplayLease&) = delete;
        ReplayStack* Get() const { return m_stack; }

    private:
        CTextWriter& m_writer;
        ReplayStack m_own;
        ReplayStack* m_stack;
    };
    // A ghost of the private copy and the number of shown commands written
    // between the ghost before it (or the start) and it.
    struct S_GHOST {
        S_TEXT_COMMAND command;
        uint32_t shownBefore;
        uint32_t reserved;  // 0
    };

    // Appends to the output and mirrors into the private copy.
    bool Append(const S_TEXT_COMMAND& command);
    bool AppendGhost(const S_TEXT_COMMAND& command);
    // PutChar's retries after the engine's first answer (`first`, or -1 for
    // none yet): wrapping, carrying, dropping and moving words.
    bool PlaceAfter(int32_t first, char16_t code, int32_t font);
    // Every member Reset sets, but the private copy, the engine and the holder.
    void ResetState();
    // Empties the private copy (its block stays).
    void ClearPrivate();
    // Takes the last command of the private copy (a shown one off the
    // output list); false when there is none.
    bool PopPrivate(S_MIRRORED* entry);
    // One engine step back with its commands; *kind the step's kind.
    bool Rewind(ReplayStack* replay, int32_t* kind);
    bool Replay(ReplayStack* replay);
    bool CarryOne();
    bool BreakEarlier();
    bool MoveWord();
    // The shared ending: a break, then the replay.
    bool BreakAndReplay(ReplayStack* replay);
    bool LastCharBlocksBreak() const;
    bool PrepareReplay(ReplayStack* replay);
    bool AppendTag(int32_t kind, int32_t tag, const char16_t* text);

    CTextLayoutEngine m_engine;
    CAllocatorHolder* m_holder = nullptr;  // counted
    CN1GFont* m_font = nullptr;
    IList<S_TEXT_COMMAND>* m_output = nullptr;
    IVector<uint8_t>* m_payload = nullptr;
    // The private copy: the ghosts and the shown commands since the last.
    prvt::S_SCL_STACK_EX<S_GHOST> m_ghosts;
    uint32_t m_shownSinceGhost = 0;
    ReplayStack m_replays[kKeptReplays];
    int32_t m_replaysInUse = 0;
    uint32_t m_colours[4];
    uint32_t m_defaultColours[4];
    float m_cellWidth = 16.0f;
    float m_cellHeight = 16.0f;
    int32_t m_status = 0;
    bool m_busy = false;
    IList<S_TEXT_COMMAND>* m_spanList = nullptr;
    int32_t m_currentFont = 0;
    const char* m_fontName = nullptr;
    float m_secondScale = 1.0f;
    bool m_secondScaleOn = false;
    int32_t m_writerKind = 0;
    const IVector<char16_t>* m_rules[4] = {};
    int32_t m_depth = 0;  // nesting of backtracking (bounded)
};

}  // namespace qmgl::scl
