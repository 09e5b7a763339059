// The costume preview's update step on the mission select state: the
// preview character and its items move on, the models to draw and the
// three lights go into the update-side frame record, the view moves, and
// once the preview's texture is set up the draw callback is queued.
#include <cmath>

#include "character/character_manager.h"
#include "game/camera/camera_manager.h"
#include "graphics/frame/render_frame.h"
#include "item/item_manager.h"
#include "item/item_object.h"
#include "layout/mission_select/layout_costume_select.h"
#include "layout/mission_select/costume_catalogue.h"
#include "menu/mission_select/preview/costume_texture_callback.h"
#include "menu/mission_select/preview/costume_texture_resource.h"
#include "menu/mission_select/preview/preview_release_queue.h"
#include "menu/mission_select/state_mission_select_top.h"
#include "qmgl/core/math/math_constants.h"
#include "qmgl/model/camera.h"

namespace Menu {
namespace {

constexpr uint16_t kShownPreviewId = 0;
// Which character's type is looked for first.
constexpr int32_t kPreviewTypeOrder[] = {24, 26, 25};
// Character 1 (type 26) wears her glasses as attached model 0: with a
// catalogue glasses choice that model gives way to the chosen glasses and
// is not drawn.
constexpr int32_t kGlassesCharacter = 1;
constexpr int32_t kGlassesCharacterType = 26;
constexpr int32_t kGlassesCategory = 1;
// The three directional lights: pitch and yaw in radians, colour.
struct PreviewLightSpec {
    float pitch;
    float yaw;
    float colour[3];
};
constexpr PreviewLightSpec kPreviewLights[] = {
    {5.934119f, 1.9198622f, {0.625f, 0.625f, 0.625f}},
    {6.108652f, 3.3161256f, {0.175f, 0.175f, 0.175f}},
    {6.1959186f, 5.7595863f, {0.125f, 0.125f, 0.15f}},
};
constexpr uint32_t kPreviewLightCount = 3;

bool HasCatalogueGlasses(int32_t choice)
{
    for (int32_t row = 0; row < CostumeCatalogue::GetCount(kGlassesCharacter, kGlassesCategory); ++row)
        if (CostumeCatalogue::GetRowId(kGlassesCharacter, kGlassesCategory, row) == choice)
            return true;
    return false;
}

CostumePreviewLight* MakePreviewLights(Graphics::RenderFrame* frame)
{
    auto* lights = static_cast<CostumePreviewLight*>(frame->GetAllocator().AllocateAligned(
        sizeof(CostumePreviewLight) * kPreviewLightCount, alignof(CostumePreviewLight), &qmgl::kDefaultTag));
    if (lights == nullptr)
        return nullptr;
    for (uint32_t i = 0; i < kPreviewLightCount; ++i) {
        const PreviewLightSpec& spec = kPreviewLights[i];
        const float c = std::cos(spec.pitch);
        lights[i] = CostumePreviewLight{{std::sin(spec.yaw) * c, std::sin(spec.pitch), std::cos(spec.yaw) * c, 0.0f},
                                        {spec.colour[0], spec.colour[1], spec.colour[2], 0.0f}};
    }
    return lights;
}

}  // namespace

Character::CharacterObject* StateMissionSelectTop::FindPreviewCharacter() const
{
    for (int32_t type : kPreviewTypeOrder) {
        Character::CharacterObject* found = Character::CharacterManager::Find(type, kShownPreviewId);
        if (found != nullptr && !IsPreviewReleasing(found))
            return found;
    }
    return nullptr;
}

void StateMissionSelectTop::UpdatePreview(Graphics::RenderFrame* frame)
{
    if (m_subScreen != kCostume || frame == nullptr)
        return;
    if (m_releases != nullptr)
        m_releases->Sweep();
    const float dt = frame->GetTimeStep();
    Character::CharacterObject* character = FindPreviewCharacter();
    if (character == nullptr)
        return;
    character->SetWorldMatrix(Math::IdentityMatrix());
    Character::CharacterUpdateContext context;
    context.dt = context.realDt = dt;
    Character::CharacterObject::Update(character, context);
    Game::Camera::CameraManager::ApplyPendingRequest(true);
    const bool items = Item::IsItemManagerCreated();
    if (items)
        Item::UpdateItems(dt);
    if (character->model == nullptr)
        return;

    const Item::ItemRange all = items ? Item::CollectAllItems() : Item::ItemRange{};
    const uint64_t room = 1 + character->attachedModels.size() + all.count;
    auto* models = static_cast<qmgl::CModelObject**>(frame->GetAllocator().AllocateAligned(
        sizeof(qmgl::CModelObject*) * room, alignof(qmgl::CModelObject*), &qmgl::kDefaultTag));
    CostumePreviewLight* lights = MakePreviewLights(frame);
    uint32_t count = 0;
    if (models != nullptr) {
        models[count++] = static_cast<qmgl::CModelObject*>(character->model);
        const bool skipGlasses = character->GetType() == kGlassesCharacterType &&
                                 HasCatalogueGlasses(m_work.choices[kGlassesCharacter][kGlassesCategory]);
        for (size_t i = 0; i < character->attachedModels.size(); ++i) {
            const bool enabled = i < character->partVisible.size() && character->partVisible[i] != 0;
            if (character->attachedModels[i].model == nullptr || !enabled || (i == 0 && skipGlasses))
                continue;
            models[count++] = static_cast<qmgl::CModelObject*>(character->attachedModels[i].model);
        }
        for (auto it = all.first; it != all.end; ++it) {
            const Item::ItemObject* item = it->second;
            const bool releasing = m_releases != nullptr &&
                                   (m_releases->IsReleasing(item) || m_releases->IsReleasing(it->first));
            if (item->model.model != nullptr && !releasing)
                models[count++] = item->model.model;
        }
    }

    m_view.Step(dt, m_character);
    qmgl::CCamera camera;
    m_view.MakeCamera(&camera);
    // Without its release queue a released model would be freed while a
    // queued draw still reads it: no draw then.
    if (m_texture == nullptr || !m_texture->IsReady() || models == nullptr || lights == nullptr ||
        m_releases == nullptr)
        return;
    if (m_costumeLayout != nullptr)
        m_costumeLayout->SetPreviewTexture(m_texture->GetColourTarget());
    CostumePreviewDraw draw;
    draw.colour = m_texture->GetColourTarget();
    draw.depth = m_texture->GetDepthTarget();
    draw.models = models;
    draw.modelCount = count;
    draw.lights = lights;
    draw.lightCount = kPreviewLightCount;
    draw.camera = &camera;
    QueueCostumeTextureCallback(frame, draw, m_releases);
}

}  // namespace Menu
