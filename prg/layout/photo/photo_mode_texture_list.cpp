#include "layout/photo/photo_mode_texture_list.h"

#include <cstring>

#include "layout/resource/layout_data_resource.h"
#include "layout/layout_system.h"
#include "layout/resource/texture_data_resource.h"
#include "system/resource/file/file_data.h"
#include "system/resource/resource_bases.h"
#include "system/resource/resource_loader.h"

namespace Layout {
namespace {

constexpr const char* kPhotoModeTextureFolder = "RES:/layout/ex_texture/photo_mode/";
constexpr const char* kTextureListSuffix = ".qslt";
// The lists are ordinary file images, not texture-arena images.
constexpr bool kPhotoModeUsesTextureArena = false;

bool IsPlainTextureName(const char* name)
{
    // A name is pasted into a path: keep it inside the photo-mode folder.
    return name != nullptr && std::strpbrk(name, "/\\:") == nullptr && std::strstr(name, "..") == nullptr;
}

}  // namespace

bool MakePhotoModeTexturePath(const char* name, std::string* path)
{
    if (!IsPlainTextureName(name))
        return false;
    std::string made = kPhotoModeTextureFolder;
    made += name;
    made += kTextureListSuffix;
    // A path that does not fit a content path could never load.
    if (made.size() > System::kFileDataPathLength)
        return false;
    *path = std::move(made);
    return true;
}

ExternalTextureDataResource* RequestPhotoModeTextureList(const std::string& path)
{
    ExternalTextureDataResource* list =
        System::NewResource<ExternalTextureDataResource>(path.c_str(), kPhotoModeUsesTextureArena);
    System::ResourceLoader* loader = System::ResourceLoader::Get(0);
    if (list != nullptr && (loader == nullptr || !loader->Queue(list)))
        ReleasePhotoModeTextureList(&list);
    return list;
}

void ReleasePhotoModeTextureList(ExternalTextureDataResource** list)
{
    ExternalTextureDataResource* held = *list;
    *list = nullptr;
    if (held == nullptr)
        return;
    System::ResourceLoader* loader = System::ResourceLoader::Get(0);
    if (loader != nullptr && !held->IsSetUp())
        loader->CancelJobs(held);
    qmgl::CSafeResource::Release(held);
}

bool BindPhotoModeTextureList(const LayoutInstance* instance, ExternalTextureDataResource* list, const char* name)
{
    qmgl::scl::CLayout* layout = instance != nullptr ? instance->GetLayout() : nullptr;
    LayoutSystem* system = LayoutSystem::GetInstance();
    if (layout == nullptr || system == nullptr || list == nullptr)
        return false;
    qmgl::CSafeResource::AddRef(list);  // the one the bind drops; the caller's stays
    return system->BindExternalTexture(layout, list, name);
}

bool IsPhotoModeTextureListLoaded(const ExternalTextureDataResource* list)
{
    return list != nullptr && list->IsSetUp() && list->IsLoaded();
}

bool IsPhotoModeTextureListFailed(const ExternalTextureDataResource* list)
{
    return list != nullptr && list->IsSetUp() && !list->IsLoaded();
}

}  // namespace Layout
