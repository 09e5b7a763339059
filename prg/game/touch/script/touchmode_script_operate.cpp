#include "game/touch/script/touchmode_script_operate.h"

#include <cmath>
#include <cstring>
#include <limits>

#include "character/character_manager.h"
#include "character/script/camera_script_fields.h"
#include "game/camera/camera_manager.h"
#include "character/camera/camera_request.h"
#include "game/touch/control/touch_flow_transitions.h"
#include "qmgl/core/memory_allocator.h"
#include "qmx/xml/xml_element.h"
#include "system/memory/allocation_failure.h"
#include "system/memory/arenas.h"

namespace Game::Touchmode {
namespace {

constexpr Math::Matrix44 kTouchScriptIdentity{{{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}}};

void RelinkScriptHandle(Character::CharacterHandle* handle, Character::CharacterObject* character)
{
    Character::CharacterHandle::Unlink(handle);
    handle->character = character;
    Character::CharacterHandle::Link(handle);
}

}  // namespace

ScriptOperateContext::ScriptOperateContext(const ScriptOperateContext& other)
{
    CopyFrom(other);
}

ScriptOperateContext& ScriptOperateContext::operator=(const ScriptOperateContext& other)
{
    if (this != &other)
        CopyFrom(other);
    return *this;
}

ScriptOperateContext::~ScriptOperateContext()
{
    Character::CharacterHandle::Unlink(&player);
    Character::CharacterHandle::Unlink(&ghost);
}

void ScriptOperateContext::CopyFrom(const ScriptOperateContext& other)
{
    state = other.state;
    stateTime = other.stateTime;
    cameraRequestId = other.cameraRequestId;
    // The links are the handle's own: a copy joins the character's list anew.
    RelinkScriptHandle(&player, other.player.character);
    RelinkScriptHandle(&ghost, other.ghost.character);
    baseMatrix = other.baseMatrix;
    noHelper = other.noHelper;
    cancelAllowed = other.cancelAllowed;
    reactionRecord = other.reactionRecord;
}

void ScriptOperateContext::SetPlayer(Character::CharacterObject* character)
{
    RelinkScriptHandle(&player, character);
}

void ScriptOperateContext::SetGhost(Character::CharacterObject* character)
{
    RelinkScriptHandle(&ghost, character);
}

Math::Matrix44 ScriptOperateContext::SelectBase(int32_t selector) const
{
    if (selector == kScriptBaseTouch)
        return baseMatrix;
    if (selector == kScriptBasePlayer && player.character != nullptr)
        return player.character->GetWorldMatrix();
    return kTouchScriptIdentity;
}

void ScriptOperateContext::PostCameraCutPoint(ScriptOperateContext* context, int32_t selector, int32_t connect,
                                              int32_t returnType, int32_t index,
                                              const Game::Camera::CameraCutPoint& cutPoint)
{
    if (context == nullptr)
        return;
    Game::Camera::CameraRequest request;
    if (!Animation::InitScriptCutMove(&request, connect, returnType, index, cutPoint))
        return;
    request.matrix = context->SelectBase(selector);
    Game::Camera::CameraManager::PostRequest(request);
}

ScriptOperateBase::ScriptOperateBase(const char* target, const char* state, float targetFrame)
    : m_target(target != nullptr ? target : ""), m_targetState(state != nullptr ? state : ""),
      m_targetFrame(targetFrame)
{
}

ScriptOperateBase::ScriptOperateBase(const qmx::xml::CElement& element)
    : m_targetFrame(std::numeric_limits<float>::quiet_NaN())
{
    // Without a readable "TargetFrame" the operation has no frame: NaN
    // never fires.
    Animation::ReadScriptFloat(element, "TargetFrame", &m_targetFrame);
    Animation::ReadScriptString(element, "Target", &m_target);
    Animation::ReadScriptString(element, "TargetState", &m_targetState);
}

bool ScriptOperateBase::MatchesState(int32_t state) const
{
    if (state < 0 || state >= kFlowStateCount)
        return false;
    return std::strcmp(m_targetState.c_str(), kFlowStateNames[state]) == 0 &&
           m_targetState.size() == std::strlen(kFlowStateNames[state]);
}

bool ScriptOperateBase::InWindow(float time, float step) const
{
    return Animation::ScriptOperateBase::Fires(m_targetFrame, time, step);
}

qmx::xml::CElement ScriptOperateBase::BeginXml(qmx::xml::CElement parent) const
{
    qmx::xml::CElement element = parent.AppendElement(GetElementName());
    if (element)
        Animation::WriteScriptFloat(element, "TargetFrame", m_targetFrame);
    return element;
}

void* AllocateScriptOperationMemory(uint64_t bytes)
{
    qmgl::IMemoryAllocator* arena = System::get_game_allocator();
    void* memory = arena != nullptr ? arena->Allocate(bytes, &qmgl::kDefaultTag) : nullptr;
    if (memory == nullptr)
        System::OnAllocationFailure();
    return memory;
}

void ReleaseScriptOperationMemory(void* memory)
{
    qmgl::IMemoryAllocator* arena = System::get_game_allocator();
    if (memory != nullptr && arena != nullptr)
        arena->Free(memory);
}

void DestroyScriptOperation(ScriptOperateBase* operation)
{
    if (operation == nullptr)
        return;
    operation->~ScriptOperateBase();
    ReleaseScriptOperationMemory(operation);
}

}  // namespace Game::Touchmode
