// The text pane's writing side: what game code calls to fill a pane with
// text commands between two layout draws (ITextPane), and the double
// buffer those calls write into (CTextPaneBuffers).
//
// The game writes into the current buffer; a draw hands that buffer to the
// draw builder and then flips, so the buffer being consumed is never the
// one being written. Colour, scale and font stacks and the chunk queue
// belong to the current buffer and are cleared by the flip.
//
// Thread rules: the thread that updates and draws the layout.
#pragma once
#include <cstdint>

#include "qmgl/scl/scl_array.h"
#include "qmgl/scl/scl_stack_queue.h"
#include "qmgl/scl/text/text_command.h"

namespace qmgl::scl {

class CAllocatorHolder;

// The text interface of a text pane, in slot order.
class ITextPane {
public:
    virtual bool IsAvailable() const = 0;
    virtual void Idle() = 0;
    virtual bool IsWritable() const = 0;
    virtual void SetDirectDraw(bool direct) = 0;
    virtual void PushColor(uint32_t colour) = 0;
    virtual void PopColor() = 0;
    virtual void SetPen(int32_t x, int32_t y) = 0;
    virtual void AppendString(const char* text) = 0;
    // UTF-16 text ending in a 0 unit.
    virtual void AppendText(const char16_t* text) = 0;
    virtual void SetDefaultFont(uint32_t font) = 0;
    virtual void SetDefaultScaleX(float scale) = 0;
    virtual void SetDefaultScaleY(float scale) = 0;
    // Two floats: x scale, y scale.
    virtual void PushScale(const float* scale) = 0;
    virtual void PopScale() = 0;
    virtual void PushFont(uint32_t font) = 0;
    virtual void PopFont() = 0;
    virtual void SetDirectOption(uint32_t option) = 0;
    virtual void SetDirectFactors(float a, float b) = 0;
    virtual void PushSecondColor(uint32_t colour) = 0;
    virtual void PopSecondColor() = 0;
    virtual void BeginMode() = 0;
    virtual void EndMode() = 0;
    virtual ~ITextPane() = default;
};

struct S_TEXT_SCALE {
    float x;
    float y;
};

// Two command and byte buffers with the attribute stacks and chunk queue
// of the buffer being written. The direct-draw switch is the owner's: it
// sets or clears a bit of the flag word given to `SetDirectDrawTarget`.
class CTextPaneBuffers final : public ITextPane {
public:
    static constexpr uint32_t kReservedCommands = 512;
    static constexpr uint32_t kReservedBytes = 256;
    static constexpr uint32_t kReservedStackEntries = 32;
    // The mode switch travels as the interpreter's command 20.
    static constexpr int32_t kModeCommand = kTextShadow;

    CTextPaneBuffers();

    bool IsAvailable() const override { return true; }
    void Idle() override {}
    bool IsWritable() const override { return true; }
    void SetDirectDraw(bool direct) override;
    void PushColor(uint32_t colour) override;
    void PopColor() override;
    void SetPen(int32_t x, int32_t y) override;
    void AppendString(const char* text) override;
    void AppendText(const char16_t* text) override;
    void SetDefaultFont(uint32_t font) override { m_defaultFont = font; }
    void SetDefaultScaleX(float scale) override { m_defaultScale.x = scale; }
    void SetDefaultScaleY(float scale) override { m_defaultScale.y = scale; }
    void PushScale(const float* scale) override;
    void PopScale() override;
    void PushFont(uint32_t font) override;
    void PopFont() override;
    void SetDirectOption(uint32_t option) override { m_directOption = static_cast<uint8_t>(option); }
    void SetDirectFactors(float a, float b) override
    {
        m_directFactors[0] = a;
        m_directFactors[1] = b;
    }
    void PushSecondColor(uint32_t colour) override;
    void PopSecondColor() override;
    void BeginMode() override;
    void EndMode() override;

    // Every container takes `holder` (when it has no block yet) and reserves
    // its working room; false when a reservation could not be had.
    bool Setup(CAllocatorHolder* holder);
    // Frees every block and puts every value back to its reset state.
    void Reset();
    // Closes the current buffer for drawing: its command count goes on the
    // chunk queue. False when it holds no command (nothing to draw).
    bool CloseForDraw();
    // The buffer index flips; the new buffer, the stacks and the queue are
    // cleared and the new buffer opens with the mode command [20] 0.
    void Flip();

    // The characters after which AppendText closes a chunk (0: never).
    void SetChunkMaximum(uint32_t maximum) { m_chunkMaximum = maximum; }
    // The flag word that SetDirectDraw sets or clears `directBit` in.
    void SetDirectDrawTarget(uint32_t* flags, uint32_t directBit)
    {
        m_flags = flags;
        m_directBit = directBit;
    }

    IVector<S_TEXT_COMMAND>& Commands() { return m_commands[m_index]; }
    IVector<uint8_t>& Bytes() { return m_bytes[m_index]; }
    IQueue<uint32_t>& ChunkEnds() { return m_chunks; }
    uint32_t GetBufferIndex() const { return m_index; }
    uint32_t GetDefaultFont() const { return m_defaultFont; }
    S_TEXT_SCALE GetDefaultScale() const { return m_defaultScale; }
    uint8_t GetDirectOption() const { return m_directOption; }
    const float* GetDirectFactors() const { return m_directFactors; }
    bool GetModeFlag() const { return m_mode != 0; }

private:
    // Appends to the current buffer; a buffer that cannot grow drops it.
    void Write(const S_TEXT_COMMAND& command);
    void WriteColour(int32_t kind, uint32_t colour) { Write(MakeColourCommand(kind, colour)); }
    void PopColourStack(prvt::S_SCL_STACK_EX<uint32_t>& stack, int32_t resetKind, int32_t setKind);
    void CountCharacter();

    prvt::S_SCL_ARRAY_EX<S_TEXT_COMMAND> m_commands[2];
    prvt::S_SCL_ARRAY_EX<uint8_t> m_bytes[2];
    uint32_t m_index = 0;
    prvt::S_SCL_STACK_EX<uint32_t> m_colours;
    prvt::S_SCL_STACK_EX<uint32_t> m_secondColours;
    prvt::S_SCL_STACK_EX<S_TEXT_SCALE> m_scales;
    prvt::S_SCL_STACK_EX<uint32_t> m_fonts;
    prvt::S_SCL_QUEUE_EX<uint32_t> m_chunks;
    uint32_t m_defaultFont = 0;
    uint8_t m_directOption = 0;
    uint8_t m_mode = 0;
    float m_directFactors[2] = {1.0f, 1.0f};
    S_TEXT_SCALE m_defaultScale = {1.0f, 1.0f};
    uint32_t m_charactersInChunk = 0;
    uint32_t m_chunkMaximum = 0;
    uint32_t* m_flags = nullptr;
    uint32_t m_directBit = 0;
};

}  // namespace qmgl::scl
