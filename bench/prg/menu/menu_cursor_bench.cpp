// One menu Update that walks past every unavailable cell of a large grid
// back to the one available cell (the cursor's), with wrap, in the three
// largest grids of the game: items (5 columns x 310 rows, moved down), the
// ghost list (3 columns of 256, moved down) and the loadout (eight rows of
// the values 0-99 and a start row, moved right). Against it: the same pad
// frames and a plain scan of a bitmap of unavailable cells for the next
// free cell along the same line. Both read pad 0 of the headless backend
// through the game input, press and release, so only the walk differs.
// The menu arena's high-water mark of each grid is reported as a counter.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdlib>
#include <vector>

#include "host/os/foreground_window.h"
#include "host/pad/headless_backend.h"
#include "menu/menu_base.h"
#include "menu/menu_cursor_memory.h"
#include "menu/menu_inside.h"
#include "menu/menu_ids.h"
#include "menu/menu_screen.h"
#include "character/option/option_manager.h"
#include "qmgl/core/engine_context.h"
#include "qmgl/core/free_list_allocator.h"
#include "qmx/io/hw_input_manager.h"
#include "system/input/input.h"
#include "system/input/input_actions.h"
#include "system/memory/arenas.h"

namespace menubench {

struct Grid {
    int32_t orientation;
    int32_t insides;
    int32_t length;      // items of each full inside
    int32_t startItems;  // > 0: one more inside of this many items
    Menu::MenuCell open;  // the one available cell
    bool vertical;        // the move: down along an inside, else right
};

}  // namespace menubench

namespace Menu {

template <>
class Menu<menubench::Grid> : public MenuBase {
public:
    explicit Menu(const menubench::Grid& grid) : MenuBase(kMenuItemList), m_grid(grid) {}
    ~Menu() override = default;

    void BuildItems() override
    {
        const int32_t total = m_grid.insides + (m_grid.startItems > 0 ? 1 : 0);
        if (!CreateInsides(m_grid.orientation, total, true))
            return;
        for (int32_t i = 0; i < total; ++i) {
            const int32_t count = i < m_grid.insides ? m_grid.length : m_grid.startItems;
            if (!InitInside(i, kInsidePlain, count, 0, true))
                return;
            for (int32_t v = 0; v < count; ++v)
                AddItem(i, v);
        }
        // Every cell but the open one, in (y, x) order.
        const bool rows = m_grid.orientation == kInsidesAreRows;
        for (int32_t i = 0; i < total; ++i) {
            const int32_t count = i < m_grid.insides ? m_grid.length : m_grid.startItems;
            for (int32_t v = 0; v < count; ++v) {
                const MenuCell cell = rows ? MenuCell{v, i} : MenuCell{i, v};
                if (cell.x != m_grid.open.x || cell.y != m_grid.open.y)
                    AddUnavailableCell(cell.x, cell.y);
            }
        }
    }
    void ProcessInput() override { UpdateInput(); }
    void OnCursorEvent() override {}

private:
    menubench::Grid m_grid;
};

}  // namespace Menu

namespace {

using menubench::Grid;
using GridMenu = Menu::Menu<Grid>;

const Grid kItems{Menu::kInsidesAreRows, 310, 5, 0, {2, 150}, true};
const Grid kGhosts{Menu::kInsidesAreColumns, 3, 256, 0, {1, 100}, true};
const Grid kLoadout{Menu::kInsidesAreRows, 8, 100, 1, {50, 3}, false};

constexpr uint64_t kBlockSize = 64ull << 20;
constexpr uint64_t kInputArenaSize = 1u << 20;

// The engine context, the game arenas and pad 0 on the headless backend.
struct World {
    void* block = std::malloc(kBlockSize);
    void* inputBlock = std::malloc(kInputArenaSize);
    char windowTag = 0;
    host::pad::HeadlessBackend backend;
    qmgl::CMemoryAllocator inputArena;
    qmgl::CEngineContext* context = nullptr;
    bool ready = false;

    World()
    {
        host::pad::SetBackend(&backend);
        host::os::SetForegroundWindow(reinterpret_cast<host::os::WindowHandle>(&windowTag));
        qmgl::S_ENGINE_CONTEXT_PARAM params;
        params.fileSystem.flags = 0;
        context = qmgl::CEngineContext::Create(block, kBlockSize, &params);
        inputArena.Initialize(inputBlock, kInputArenaSize, 4, 4, 16);
        if (context == nullptr || !System::InitializeArenas(context))
            return;
        Menu::OptionManager::GetInstance()->SetDefaults();
        System::Input::ResetInputLocks();
        System::Input::DeviceSetup setup;
        setup.allocator = &inputArena;
        setup.mainWindow = reinterpret_cast<host::os::WindowHandle>(&windowTag);
        setup.noInputThread = true;
        backend.ConnectGamepad(0);
        ready = System::Input::Initialize(1, context, setup);
    }
    ~World()
    {
        System::Input::Shutdown();
        System::DestroyArenas();
        inputArena.Finalize();
        if (context != nullptr)
            qmgl::CSafeResource::Release(context);
        host::pad::SetBackend(nullptr);
        std::free(inputBlock);
        std::free(block);
    }

    void PadFrame(uint16_t buttons)
    {
        host::pad::GamepadState state;
        state.buttons = buttons;
        backend.SetGamepadInput(0, state);
        System::Input::GetHardwareInputManager()->PollOnce();
        System::Input::Update();
    }
};

World& GetWorld()
{
    static World world;
    return world;
}

uint16_t MoveButton(const Grid& grid)
{
    return grid.vertical ? host::pad::kGamepadDpadDown : host::pad::kGamepadDpadRight;
}

void BM_MenuUpdateWalk(benchmark::State& state, Grid grid)
{
    World& world = GetWorld();
    if (!world.ready) {
        state.SkipWithError("no world");
        return;
    }
    qmgl::IMemoryAllocator* arena = System::get_menu_allocator();
    arena->ResetPeakUsedSize();
    const int64_t before = arena->GetUsedSize();
    GridMenu menu(grid);
    Menu::ClearCursorMemoryOf(Menu::kMenuItemList);
    menu.Reset();
    state.counters["menu_arena_peak_bytes"] = static_cast<double>(arena->GetPeakUsedSize() - before);
    // Open on the free cell.
    menu.SetCursor(grid.open.x, grid.open.y, 0, false, false);
    const uint16_t button = MoveButton(grid);
    for (auto _ : state) {
        world.PadFrame(button);
        menu.Update();
        // The walk comes round to the cursor's own cell.
        if (!menu.IsChanged() || menu.GetCursorX() != grid.open.x || menu.GetCursorY() != grid.open.y) {
            state.SkipWithError("the walk did not come back to the free cell");
            break;
        }
        world.PadFrame(0);
        menu.Update();
    }
    menu.Clear();
}

// The same pad frames, then a scan of a bitmap of unavailable cells from
// the cell after the cursor along the move, wrapping, to the next free one.
void BM_BitmapScan(benchmark::State& state, Grid grid)
{
    World& world = GetWorld();
    if (!world.ready) {
        state.SkipWithError("no world");
        return;
    }
    const bool rows = grid.orientation == Menu::kInsidesAreRows;
    const int32_t columns = rows ? grid.length : grid.insides;
    const int32_t height = rows ? grid.insides + (grid.startItems > 0 ? 1 : 0) : grid.length;
    const int64_t cells = static_cast<int64_t>(columns) * height;
    std::vector<uint64_t> blocked(static_cast<size_t>((cells + 63) / 64), ~uint64_t{0});
    const int64_t open = static_cast<int64_t>(grid.open.y) * columns + grid.open.x;
    blocked[static_cast<size_t>(open / 64)] &= ~(uint64_t{1} << (open % 64));
    const uint16_t button = MoveButton(grid);
    for (auto _ : state) {
        world.PadFrame(button);
        int32_t x = grid.open.x;
        int32_t y = grid.open.y;
        const int32_t steps = grid.vertical ? height : columns;
        for (int32_t step = 0; step < steps; ++step) {
            if (grid.vertical)
                y = y + 1 == height ? 0 : y + 1;
            else
                x = x + 1 == columns ? 0 : x + 1;
            const int64_t at = static_cast<int64_t>(y) * columns + x;
            if ((blocked[static_cast<size_t>(at / 64)] >> (at % 64) & 1u) == 0)
                break;
        }
        if (x != grid.open.x || y != grid.open.y) {
            state.SkipWithError("the scan did not come back to the free cell");
            break;
        }
        benchmark::DoNotOptimize(x);
        world.PadFrame(0);
    }
}

BENCHMARK_CAPTURE(BM_MenuUpdateWalk, Items5x310, kItems);
BENCHMARK_CAPTURE(BM_BitmapScan, Items5x310, kItems);
BENCHMARK_CAPTURE(BM_MenuUpdateWalk, Ghosts3x256, kGhosts);
BENCHMARK_CAPTURE(BM_BitmapScan, Ghosts3x256, kGhosts);
BENCHMARK_CAPTURE(BM_MenuUpdateWalk, Loadout100x9, kLoadout);
BENCHMARK_CAPTURE(BM_BitmapScan, Loadout100x9, kLoadout);

}  // namespace
