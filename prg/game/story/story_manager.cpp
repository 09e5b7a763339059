#include "game/story/story_manager.h"

#include "system/singleton_ptr.h"
#include "character/act/act_command_queue.h"
#include "character/character_types.h"
#include "character/services/stage_facts.h"
#include "game/ghost/ghost_manager.h"
#include "game/hint_subject/hint_point_manager.h"
#include "game/route_search/area_lookup.h"
#include "game/route_search/character_routes.h"
#include "game/story/event_script/event_script_control.h"
#include "game/story/story_links.h"
#include "game/story/story_setup_services.h"
#include "game/touch/script/touchmode_script_resource.h"
#include "layout/screen_data/ghost_data_manager.h"
#include "qmgl/core/math/saturate_int.h"
#include "system/resource/file/file_load_job.h"
#include "system/resource/resource_loader.h"

namespace Game::Story {
namespace {

constexpr const char kTouchmodeScriptPath[] = "RES:/touchmode/touchmode.tmscript";
// Event-script clocks count 1/30-second ticks.
constexpr float kTicksPerSecond = 30.0f;
// The act-macro slots a player kind sets, and the macro they take.
constexpr int32_t kFirstKindActSlot = 8;
constexpr int32_t kKindActSlotCount = 4;
constexpr int32_t kKindActMacro = 152;

uint8_t g_secondScriptValue = 0;

bool IsStoryStepActive() { return StoryManager::GetInstance()->IsStepActive(); }
void ClearStoryHintPoints() { HintSubject::HintPointManager::GetInstance()->Clear(); }

}  // namespace

void StoryManager::InitializeEventScriptControl()
{
    EventScript::ControlHooks hooks;
    hooks.isStepActive = &IsStoryStepActive;
    hooks.clearHintPoints = &ClearStoryHintPoints;
    EventScript::EventScriptControl::GetInstance()->SetHooks(hooks);
    m_eventScriptControl = true;
}

namespace {

// The characters' view of the route graph: the area a point stands in
// (only while a story exists, never building one) and the nearest area.
// The lookup starts from the character's previous area: without it a
// character outside every area lost her room, and one where areas overlap
// flipped to the first listed.
bool CharacterAreaAt(const Math::Vector4& point, RouteSearch::RouteNode* previous, RouteSearch::RouteNode** out)
{
    StoryManager* story = System::SingletonPtr<StoryManager>::Holder().Peek();
    if (story == nullptr)
        return false;
    *out = story->GetRouteGraph()->FindArea(point, previous, false);
    return true;
}

bool CharacterNearestAreaPoint(const Math::Vector4& point, Math::Vector4* out)
{
    StoryManager* story = StoryManager::GetInstance();
    RouteSearch::AreaLookup* graph = story != nullptr ? story->GetRouteGraph() : nullptr;
    const RouteSearch::RouteNode* node = graph != nullptr ? graph->FindNearestArea(point, nullptr) : nullptr;
    if (node == nullptr)
        return false;
    *out = node->position;
    return true;
}

}  // namespace

StoryManager::StoryManager()
{
    Links::ClearScriptState();
    Links::ResetStoryData();
    Character::RouteAreaSource areas;
    areas.areaAt = &CharacterAreaAt;
    areas.nearestAreaPoint = &CharacterNearestAreaPoint;
    Character::SetRouteAreaSource(areas);
}

namespace {

void ReleaseRouteGraphHolders()
{
    RouteSearch::ResetCharacterRoutes();
    if (Ghost::GhostManager* ghosts = System::SingletonPtr<Ghost::GhostManager>::Holder().Peek())
        ghosts->OnRouteGraphCleared();
}

}  // namespace

StoryManager::~StoryManager() = default;
StoryManager::StoryManager(StoryManager&&) noexcept = default;
StoryManager& StoryManager::operator=(StoryManager&&) noexcept = default;

RouteSearch::AreaLookup* StoryManager::GetRouteGraph()
{
    if (m_routeGraph == nullptr) {
        m_routeGraph = std::make_unique<RouteSearch::AreaLookup>();
        // Characters and the trace ghost hold nodes of this graph: they let
        // go before it frees them.
        m_routeGraph->SetRebuildHook(ReleaseRouteGraphHolders);
    }
    return m_routeGraph.get();
}

void StoryManager::ScriptReleaser::operator()(Touchmode::ScriptResource* script) const
{
    // A pending job would read a script nobody wants any more.
    if (System::ResourceLoader* loader = System::ResourceLoader::Get(0))
        loader->CancelJobs(script);
    qmgl::CSafeResource::Release(script);
}

void StoryManager::LoadTouchmodeScript()
{
    auto* script = System::NewResource<Touchmode::ScriptResource>(kTouchmodeScriptPath, System::get_game_allocator());
    if (script == nullptr)
        return;
    if (System::ResourceLoader* loader = System::ResourceLoader::Get(0))
        loader->Queue(script);
    // The creation's reference becomes the manager's.
    m_touchmodeScript.reset(script);
}

void StoryManager::AddTotalScore(int32_t score)
{
    m_carriedScore = Math::AddClamped(m_carriedScore, score);
}

void StoryManager::NoteCapture(uint32_t characterType)
{
    // The shot that captures a ghost and the touch that defeats one are the
    // ghost contacts the event scripts wait for (condition 94).
    NotifyGhostContact(characterType);
    const int32_t entry = Character::GetGhostEntryNumber(characterType);
    if (entry >= 0)
        Layout::GhostDataManager::RevealProfile(entry);
}

void StoryManager::RecordGhostDefeat(uint32_t characterType)
{
    // A defeat by touch is a ghost contact, as a capture is.
    NotifyGhostContact(characterType);
    const int32_t entry = Character::GetGhostEntryNumber(characterType);
    if (entry >= 0)
        Layout::GhostDataManager::RevealProfile(entry);
}

int32_t StoryManager::GetPlayerKind() const
{
    return ResolvePlayerKind(Links::StartPointOf(m_startPoint));
}

void StoryManager::ApplyPlayerKindActs(int32_t kind)
{
    for (int32_t i = 0; i < kKindActSlotCount; ++i)
        Character::ActCommandQueue::ClearModeSlot(kFirstKindActSlot + i);
    switch (kind) {
    case 0:
    case 1:
        Character::ActCommandQueue::SetModeSlot(8, kKindActMacro);
        break;
    case 2:
        for (int32_t i = 0; i < kKindActSlotCount; ++i)
            Character::ActCommandQueue::SetModeSlot(kFirstKindActSlot + i, kKindActMacro);
        break;
    case 3:
        Character::ActCommandQueue::SetModeSlot(10, kKindActMacro);
        break;
    default:
        break;
    }
}

void StoryManager::Update(float dt)
{
    // A frozen step leaves the clocks, the events and the marks alone.
    if (dt == 0.0f)
        return;
    // The step in ticks is formed in f32, as the machine's handlers see it
    // (1/60 s gives exactly 0.5); only the sums are kept in double.
    const double ticks = static_cast<double>(dt * kTicksPerSecond);
    m_playTime = m_playTime + ticks < kPlayTimeCap ? m_playTime + ticks : kPlayTimeCap;
    m_eventsRunning = Links::UpdateEvents(ticks);
    HintSubject::HintPointManager::GetInstance()->Update();
    m_lensSwitched = false;
    m_ghostMark = false;
}

void StoryManager::NotifyGhostContact(uint32_t characterType)
{
    m_ghostMark = true;
    const int32_t entry = Character::GetGhostEntryNumber(characterType);
    if (entry >= 0)
        Layout::GhostDataManager::RegisterEntry(entry);
}

void StoryManager::BeginScene()
{
    if (m_sceneBegun)
        return;
    m_sceneBegun = true;
    m_beginMode = kBeginNone;
    m_eventsRunning = false;
    Ghost::GhostManager* ghosts = Ghost::GhostManager::GetInstance();
    ghosts->SetZoneGhostEnabled(1);
    ghosts->SetEncountersEnabled(1);
    Links::ResetEvents();
    g_secondScriptValue = 0;
}

void StoryManager::EndScene()
{
    m_beginMode = kBeginNone;
    m_eventsRunning = false;
    m_setupPending = false;
    m_resumed = false;
    m_beginPosition = Math::Vector4{0.0f, 0.0f, 0.0f, 0.0f};
    m_beginYaw = 0.0f;
    m_beginStageId = 0;
    for (uint32_t& command : m_restoreCommands)
        command = 0;
    Links::StopEvents();
    g_secondScriptValue = 0;
    if (StorySetupServices* services = GetStorySetupServices())
        services->ReleasePlayer();
    m_touchmodeScript.reset();
    m_scriptMarkA = false;
    m_lensSwitched = false;
    m_ghostMark = false;
    m_scriptMarkC = false;
    m_stepActive = false;
    m_beginStep = -1;
    // The predecessor of the next scene's start point is left as the
    // mission's end set it: only a chained clear names one, and a mission
    // chosen afterwards starts from its own records.
    m_startPoint = -1;
    m_sceneBegun = false;
}

bool StoryManager::GetMissionMark() const { return Links::GetControlMissionMark(0); }
bool StoryManager::GetMissionMark2() const { return Links::GetControlMissionMark(1); }

StoryManager* StoryManager::GetInstance()
{
    return System::SingletonPtr<StoryManager>::GetInstance();
}

void ReleaseStory()
{
    if (StoryManager* manager = System::SingletonPtr<StoryManager>::Holder().Peek())
        *manager = StoryManager();
}

uint8_t GetSecondScriptValue() { return g_secondScriptValue; }
void SetSecondScriptValue(uint8_t value) { g_secondScriptValue = value; }

}  // namespace Game::Story
