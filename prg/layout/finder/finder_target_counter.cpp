#include "layout/finder/finder_target_counter.h"

#include <cstdio>
#include <string>

#include "layout/services/hud_player.h"
#include "system/memory/game_arena_objects.h"

namespace Layout {
namespace {

// Room for a formatted animation name, terminator included.
constexpr int32_t kLampNameSize = 64;
// The frame of "bonji_set%d_in" a reset lamp holds.
constexpr int32_t kLampRestFrame = 40;

// "bonji_set<number>_<step>", formatted with bounds: a name that does not
// fit is empty and plays nothing.
std::string LampAnimationName(int32_t number, const char* step)
{
    char name[kLampNameSize];
    const int written = std::snprintf(name, sizeof(name), "bonji_set%d_%s", number, step);
    return written >= 0 && written < kLampNameSize ? std::string(name) : std::string();
}

}  // namespace

// ---- the lamp ----

FinderMorrowvaneLamp::FinderMorrowvaneLamp(LayoutInstance* instance) : LayoutParts(instance)
{
    FinderMorrowvaneLamp::Setup();
}

void FinderMorrowvaneLamp::Setup() { SetRootPane(FindLayoutPane(GetLayoutInstance(), "morrow_lamp_all")); }

// ---- one count lamp ----

FinderTargetCountLamp::FinderTargetCountLamp(LayoutInstance* instance) : LayoutParts(instance)
{
    FinderTargetCountLamp::Setup();
}

FinderTargetCountLamp::~FinderTargetCountLamp() { m_handle.Clear(); }

void FinderTargetCountLamp::Setup() { SetupFinderHandle(&m_handle, GetLayoutInstance()); }

void FinderTargetCountLamp::Play(const char* name, int32_t state)
{
    m_state = state;
    if (name != nullptr)
        RestartFinderAnimation(&m_handle, name, true);
}

void FinderTargetCountLamp::In(int32_t number) { Play(LampAnimationName(number, "in").c_str(), kLighting); }
void FinderTargetCountLamp::Loop(int32_t number) { Play(LampAnimationName(number, "loop").c_str(), kLit); }
void FinderTargetCountLamp::Out(int32_t number) { Play(LampAnimationName(number, "out").c_str(), kOff); }
void FinderTargetCountLamp::FullIn() { Play("target_counter_full_in", kFullIn); }
void FinderTargetCountLamp::FullLoop() { Play("target_counter_full_loop", kFull); }
void FinderTargetCountLamp::FullOut() { Play("target_counter_full_out", kFullOut); }

void FinderTargetCountLamp::Reset(int32_t number)
{
    m_state = kOff;
    m_handle.StopAnimation();
    m_handle.SetAnimationFrameByName(LampAnimationName(number, "in").c_str(), kLampRestFrame);
}

void FinderTargetCountLamp::Update(int32_t number, int32_t count)
{
    const bool off = number > count;
    const bool ended = !m_handle.IsAnimationPlaying();
    switch (m_state) {
    case kOff:
        if (!off)
            In(number);
        break;
    case kLighting:
        if (off)
            Out(number);
        else if (ended)
            Loop(number);
        break;
    case kFullIn:
        if (ended) {
            if (off)
                Out(number);
            else
                FullLoop();
        }
        break;
    case kFullOut:
        if (ended) {
            if (off)
                Out(number);
            else
                Loop(number);
        }
        break;
    default:
        if (off)
            Out(number);
        break;
    }
}

// ---- the counter ----

FinderTargetCounter::FinderTargetCounter(LayoutInstance* instance) : LayoutParts(instance)
{
    FinderTargetCounter::Setup();
}

FinderTargetCounter::~FinderTargetCounter() { ReleaseLamps(); }

void FinderTargetCounter::ReleaseLamps()
{
    for (FinderTargetCountLamp*& lamp : m_lamps) {
        System::DeleteInArena(System::get_layout_data_allocator(), lamp);
        lamp = nullptr;
    }
}

void FinderTargetCounter::Setup()
{
    SetRootPane(FindLayoutPane(GetLayoutInstance(), "target_counter_all"));
    ReleaseLamps();
    qmgl::IMemoryAllocator* arena = System::get_layout_data_allocator();
    for (FinderTargetCountLamp*& lamp : m_lamps)
        lamp = System::NewInArena<FinderTargetCountLamp>(arena, &kFinderPartTag, GetLayoutInstance());
}

FinderTargetCountLamp* FinderTargetCounter::GetLamp(int32_t number) const
{
    return number >= 1 && number <= kLampCount ? m_lamps[number - 1] : nullptr;
}

void FinderTargetCounter::Reset()
{
    m_shownCount = 0;
    m_full = false;
    for (int32_t n = 1; n <= kLampCount; ++n)
        if (FinderTargetCountLamp* lamp = GetLamp(n))
            lamp->Reset(n);
}

void FinderTargetCounter::AllFullIn()
{
    for (FinderTargetCountLamp* lamp : m_lamps)
        if (lamp != nullptr)
            lamp->FullIn();
}

void FinderTargetCounter::AllFullOut()
{
    for (FinderTargetCountLamp* lamp : m_lamps)
        if (lamp != nullptr)
            lamp->FullOut();
}

void FinderTargetCounter::Update(FinderHudState state)
{
    const Layout::HudPlayer* player = Layout::GetHudPlayer();
    const int32_t count = state.lockCount;
    if (m_full && player != nullptr && !player->IsFinderRaised()) {
        m_full = false;
        AllFullOut();
    } else if (count != m_shownCount) {
        m_shownCount = count;
        const bool full = count >= kFullCount;
        if (full != m_full) {
            m_full = full;
            if (full)
                AllFullIn();
            else
                AllFullOut();
        }
    }
    for (int32_t n = 1; n <= kLampCount; ++n)
        if (FinderTargetCountLamp* lamp = GetLamp(n))
            lamp->Update(n, m_shownCount);
}

}  // namespace Layout
