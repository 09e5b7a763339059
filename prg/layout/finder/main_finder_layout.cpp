// The main Finder layout's life: its parts by mission kind, its handles,
// the panes it binds, the process-wide display mode and its drawing.
#include "layout/finder/main_finder_layout.h"

#include <utility>

#include "layout/finder/finder_capture_frame.h"
#include "layout/finder/finder_controller.h"
#include "layout/finder/gauge/finder_enemy_hp_gauge.h"
#include "layout/finder/gauge/finder_film_gauge.h"
#include "layout/finder/gauge/finder_hide_gauge.h"
#include "layout/finder/finder_lens_selecter.h"
#include "layout/finder/gauge/finder_life_gauge.h"
#include "layout/finder/finder_parts.h"
#include "layout/finder/finder_reticle.h"
#include "layout/finder/gauge/finder_spirit_gauge.h"
#include "layout/finder/finder_target_counter.h"
#include "layout/finder/gauge/finder_wet_gauge.h"
#include "layout/finder/pane_search.h"
#include "layout/resource/layout_data_resource.h"
#include "layout/layout_draw_item.h"
#include "layout/layout_kinds.h"
#include "layout/layout_manager.h"
#include "qmgl/scl/pane/pane.h"
#include "system/memory/arenas.h"
#include "system/memory/game_arena_objects.h"

namespace Layout {
namespace {

// The display mode shared by every Finder layout; written on the update
// thread only.
int32_t g_finderDisplayMode = FinderLayout::kDefaultDisplayMode;
constexpr int32_t kFinderDisplayModeCount = 4;

template <class T, class... Args>
void CreatePart(FinderPartHolder<T>* holder, Args&&... args)
{
    qmgl::IMemoryAllocator* arena = System::get_layout_data_allocator();
    // A holder that already holds a part lets it go first.
    System::DeleteInArena<LayoutBase>(holder->arena, holder->part);
    holder->part = System::NewInArena<T>(arena, &kFinderPartTag, std::forward<Args>(args)...);
    holder->arena = holder->part != nullptr ? arena : nullptr;
}

template <class T>
void DestroyPart(FinderPartHolder<T>* holder)
{
    System::DeleteInArena<LayoutBase>(holder->arena, holder->part);
    holder->part = nullptr;
    holder->arena = nullptr;
}

void HidePane(qmgl::scl::CPane* pane)
{
    if (pane != nullptr)
        pane->SetVisible(false);
}

}  // namespace

FinderLayout::FinderLayout(LayoutInstance* instance) : LayoutBase(instance) {}

FinderLayout::~FinderLayout()
{
    DestroyPart(&captureFrame);
    DestroyPart(&centerCircle);
    DestroyPart(&reticle);
    DestroyPart(&lamp);
    DestroyPart(&lifeGauge);
    DestroyPart(&spiritGauge);
    DestroyPart(&enemyGauge);
    DestroyPart(&targetCounter);
    DestroyPart(&wetGauge);
    DestroyPart(&lensSelector);
    DestroyPart(&filmGauge);
    DestroyPart(&hideGauge);
    DestroyPart(&controller);
    for (int32_t i = kFinderHandleCount - 1; i >= 0; --i)
        handles[i].Clear();
}

int32_t FinderLayout::GetDisplayMode() { return g_finderDisplayMode; }

void FinderLayout::SetDisplayMode(int32_t mode)
{
    if (mode >= 0 && mode < kFinderDisplayModeCount)
        g_finderDisplayMode = mode;
}

MainFinderLayout::MainFinderLayout(LayoutInstance* instance) : FinderLayout(instance)
{
    CreateParts(GetFinderMissionKind());
    SetUpHandles();
    ApplyFrameOption();
    BindPanes();
    if (GetLayoutInstance() != nullptr)
        ShowFrame(false);
}

MainFinderLayout* MainFinderLayout::GetForCurrentMission()
{
    LayoutManager* manager = LayoutManager::GetInstance();
    const int32_t kind = manager != nullptr ? GetFinderLayoutKind(manager->GetMissionKind()) : -1;
    return kind >= 0 ? manager->GetLayout<MainFinderLayout>(kind) : nullptr;
}

void MainFinderLayout::CreateParts(int32_t missionKind)
{
    LayoutInstance* instance = GetLayoutInstance();
    if (missionKind == kFinderHideMissionKind) {
        CreatePart(&hideGauge, instance);
    } else {
        CreatePart(&captureFrame, instance);
        CreatePart(&centerCircle, instance);
        CreatePart(&reticle, instance, missionKind);
        CreatePart(&lamp, instance);
        CreatePart(&enemyGauge, instance);
        CreatePart(&targetCounter, instance);
        CreatePart(&lensSelector, instance);
        CreatePart(&filmGauge, instance);
    }
    CreatePart(&lifeGauge, instance);
    CreatePart(&spiritGauge, instance);
    CreatePart(&wetGauge, instance);
    CreatePart(&controller, instance);
}

void MainFinderLayout::SetUpHandles()
{
    for (int32_t i = 0; i < kFinderHandleCount; ++i) {
        SetupFinderHandle(&handles[i], GetLayoutInstance());
        if (i == kFinderMorrowHandle) {
            handles[i].AddPane("R_light_morrow");
            handles[i].AddPane("R_light_red_00");
        } else if (i == kFinderChargeHandle) {
            handles[i].AddPane("R_light_red");
        } else if (i == kFinderLightHandle) {
            for (const char* name : {"R_light_white", "R_light_red", "R_light_morrow", "R_light_red_00"})
                handles[i].AddPane(name);
        }
    }
}

void MainFinderLayout::BindPanes()
{
    const LayoutInstance* instance = GetLayoutInstance();
    const bool hideMode = GetFinderMissionKind() == kFinderHideMissionKind;
    if (!hideMode) {
        partsRoot = FindLayoutPane(instance, "finder_parts_all");
        blackScreen = FindChildPane(partsRoot, "black_screen_all");
        HidePane(blackScreen);
        captureFramePane = FindChildPane(partsRoot, "capture_frame_all");
        reticlePane = FindChildPane(partsRoot, "reticle_all");
        frameParts = FindChildPane(FindChildPane(partsRoot, "finder_frame"), "finder_frame_parts");
        frame1280 = FindChildPane(frameParts, "finder_frame_1280");
        frame1280Moya = FindChildPane(frameParts, "finder_frame_1280_moya");
        handles[kFinderLightHandle].PlayAnimation("view_frame_eff", 1.0f, true);
    }
    photoFrame = FindLayoutPane(instance, "photo_frame_all");
    HidePane(photoFrame);
    targetParts = FindLayoutPane(instance, "target_parts");
    targetTemplate = FindChildPane(targetParts, "target_all");
    subTargetTemplate = FindChildPane(targetParts, "sub_target_all");
    HidePane(targetTemplate);
    HidePane(subTargetTemplate);
    if (!hideMode) {
        qmgl::scl::CPane* lockMarkers = FindChildPane(targetParts, "lock_marker_all");
        mainLockTemplate = FindChildPane(lockMarkers, "main_lock_marker");
        subLockTemplate = FindChildPane(lockMarkers, "sub_lock_marker");
        slowTemplate = FindChildPane(targetParts, "slow_marker");
        HidePane(mainLockTemplate);
        HidePane(subLockTemplate);
        HidePane(slowTemplate);
    }
    // The panes the handles would search for by name every frame.
    frameAnim = FindLayoutPane(instance, "finder_frame_anim");
    lightAll = FindLayoutPane(instance, "LIGHT_ALL_prg");
    finderFrame = FindLayoutPane(instance, "finder_frame");
    subFinderFrame = FindLayoutPane(instance, "Null_sub_finder_frame");
    whiteLight = FindLayoutPane(instance, "R_light_white");
    chargeAll = FindLayoutPane(instance, "CHARGE_ALL");
    morrowAll = FindLayoutPane(instance, "MORROW_ALL");
}

void MainFinderLayout::ShowController()
{
    if (controller.part != nullptr)
        controller.part->Show();
}

void MainFinderLayout::RebuildLensSelector()
{
    if (lensSelector.part != nullptr)
        lensSelector.part->Rebuild();
}

bool MainFinderLayout::IsLifeGaugeRecovering() const
{
    return lifeGauge.part != nullptr && lifeGauge.part->IsRecovering();
}

void MainFinderLayout::PlayLifeRecover()
{
    if (lifeGauge.part != nullptr)
        lifeGauge.part->Recover();
}

bool MainFinderLayout::IsFilmGaugeBusy() const { return filmGauge.part != nullptr && filmGauge.part->IsChanging(); }

bool MainFinderLayout::IsLensSelectorBusy() const
{
    return lensSelector.part != nullptr && lensSelector.part->IsChanging();
}

void MainFinderLayout::Update()
{
    for (int32_t slot = 0; slot < kLayoutPartSlots; ++slot)
        if (const LayoutInstance* part = GetPartSlot(slot))
            part->AdvanceFrame();
    if (const LayoutInstance* instance = GetLayoutInstance())
        instance->AdvanceFrame();
}

void MainFinderLayout::QueueDraw(Graphics::RenderFrame* frame, void* /*secondScreen*/)
{
    if (drawState == kDrawNothing || GetLayoutInstance() == nullptr)
        return;
    QueueWithParts(frame);
}

void MainFinderLayout::QueueMainDraw(Graphics::RenderFrame* frame)
{
    if (GetLayoutInstance() != nullptr)
        QueueLayoutDrawItem(frame, GetLayoutInstance()->CreateDrawItem(frame));
}

}  // namespace Layout
