// The text scroller: moves a text box's text through its box like a ticker
// by changing the origin of the pane text style a little every update, in
// one of four directions (0 left, 1 right, 2 up, 3 down), optionally after
// a delay and in a loop. Loop 1 also lets the text re-enter behind itself
// after a gap; the text box then draws it a second time at the entry
// position (GetScrollOffset) while it is scrolled outside its box.
//
// A pass runs through four phases by the distance travelled: 0 entering
// (until the box length), 1 crossing (until the text length), 2 leaving
// (until box + text), 3 gone.
//
// Thread rules: the text box's update thread.
#pragma once
#include <cstdint>

namespace qmgl {
class IMemoryAllocator;
}

namespace qmgl::scl {

struct STextStyle;

class CTextScroller {
public:
    // Null on failure; the scroller goes back to `owner` in Destroy.
    static CTextScroller* Create(IMemoryAllocator* owner);
    void Destroy();

    // The style whose origin moves and whose alignment places the text
    // (not owned); the lengths are recomputed.
    void SetTarget(STextStyle* style)
    {
        m_target = style;
        Recompute();
    }

    // Refused while running; otherwise stored and the lengths recomputed.
    bool SetDirection(int32_t direction);
    bool SetLoop(int32_t loop);
    bool SetBoxSize(int32_t width, int32_t height);
    bool SetTextSize(int32_t width, int32_t height);
    void SetSpeed(float speed);
    void SetDelay(uint16_t updates) { m_delay = updates; }
    void SetGap(uint16_t gap) { m_gap = gap; }
    void SetLengthCheck(uint8_t on) { m_lengthCheck = on; }

    int32_t GetDirection() const { return m_direction; }
    int32_t GetLoop() const { return m_loop; }
    float GetSpeed() const { return m_speed; }
    uint16_t GetDelay() const { return m_delay; }
    uint16_t GetGap() const { return m_gap; }
    uint8_t GetLengthCheck() const { return m_lengthCheck; }
    int32_t GetPhase() const { return m_phase; }
    int32_t GetPassCount() const { return m_passes; }
    float GetTravelled() const { return m_travelled; }
    float GetAlignmentOffset() const { return m_alignmentOffset; }
    bool IsRunning() const { return m_running != 0; }
    bool IsActive() const { return m_active != 0; }

    // Continues where it stood when started and not `restart`; otherwise
    // from phase 1 after the delay.
    bool Start(bool restart);
    bool SetPhase(int32_t phase);
    bool Begin(bool position);
    void Stop() { m_running = 0; }
    bool IsMoving(bool ignoreDelay) const { return m_running != 0 && (ignoreDelay || m_remainingDelay == 0); }
    bool IsScrolledOutside() const;
    // The entry position of the text's next pass (x, y).
    void GetScrollOffset(float* out) const;
    // 0 while waiting (delay) or after the last pass ended; 1 otherwise.
    int32_t Update(float elapsed);

private:
    explicit CTextScroller(IMemoryAllocator* owner) : m_owner(owner) { }
    void Recompute();
    // The origin along the direction.
    float GetOrigin() const;
    void SetOrigin(float value);
    void Position();

    IMemoryAllocator* m_owner;
    STextStyle* m_target = nullptr;
    float m_speed = 1.0f;
    int32_t m_loop = 1;
    int32_t m_direction = 0;
    int32_t m_boxWidth = 0;
    int32_t m_boxHeight = 0;
    int32_t m_textWidth = 0;
    int32_t m_textHeight = 0;
    uint8_t m_active = 1;
    uint8_t m_started = 0;
    uint8_t m_running = 0;
    uint8_t m_lengthCheck = 0;
    uint16_t m_delay = 0;
    uint16_t m_remainingDelay = 0;
    uint16_t m_gap = 0;
    float m_textLength = 0.0f;
    float m_boxLength = 0.0f;
    float m_totalLength = 0.0f;
    float m_travelled = 0.0f;
    float m_alignmentOffset = 0.0f;
    int32_t m_passes = 0;
    int32_t m_phase = 1;
};

}  // namespace qmgl::scl
