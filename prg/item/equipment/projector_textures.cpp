#include "item/equipment/projector_textures.h"

#include "qmgl/device/texture/texture.h"
#include "system/loadset/load_set.h"
#include "system/loadset/load_set_manager.h"
#include "system/resource/texture_data_resource.h"

namespace Item {

qmgl::CTextureSet* FindProjectorTextureList()
{
    System::LoadSetManager* sets = System::LoadSetManager::GetInstance();
    const LoadSet* common = sets != nullptr ? sets->FindLoadSet(kProjectorTextureLoadSet, 0) : nullptr;
    const System::TextureDataResource* data = common != nullptr ? common->FindTextureData() : nullptr;
    return data != nullptr ? data->GetTextureSet() : nullptr;
}

bool GetProjectorTextureSize(const qmgl::CTextureSet* list, int32_t index, uint32_t* width, uint32_t* height)
{
    // The entry may lie past a shorter list, or have no area to project.
    if (list == nullptr || index < 0 || static_cast<uint32_t>(index) >= list->GetCount())
        return false;
    const qmgl::S_TEXTURE* texture = list->GetTexture(static_cast<uint32_t>(index));
    if (texture == nullptr || texture->width == 0 || texture->height == 0)
        return false;
    *width = texture->width;
    *height = texture->height;
    return true;
}

}  // namespace Item
