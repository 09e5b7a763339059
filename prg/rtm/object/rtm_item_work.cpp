#include "rtm/object/rtm_item_work.h"

#include "rtm/object/rtm_object.h"

namespace Rtm {

namespace {

// The local-light key of items and of every character that is no ghost.
constexpr uint32_t kItemLightKey = 1;

}  // namespace

RtmItemWork::RtmItemWork()
{
    ReloadLocalLight();
}

void RtmItemWork::ReloadLocalLight()
{
    m_localLight = *Game::Light::LocalLightDataResource::FindOrDefault(kItemLightKey, nullptr);
}

void RtmItemWork::QueueDraw(void* frameRecord, RtmObject* object)
{
    object->QueueLitDraw(frameRecord, m_localLight, object->GetObjectMatrix(), false, true);
}

void RtmItemWork::Update(float dt, RtmObject* object)
{
    object->DefaultUpdate(dt);
    if (object->HasModel())
        object->SetObjectMatrix(object->GetJointMatrixOrObject(0));
}

}  // namespace Rtm
