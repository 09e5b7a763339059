#include "character/model/character_model_info.h"

#include <cstdio>
#include <cstring>

#include "system/resource_ptr.h"
#include "system/singleton_ptr.h"
#include "character/character_manager.h"
#include "character/model/character_model_data.h"
#include "character/character_types.h"
#include "system/resource/file/file_backed_resource.h"
#include "system/resource/resource_loader.h"
#include "qmx/xml/xml_document.h"
#include "qmx/xml/xml_element.h"

namespace Character {
namespace {

const CharacterModelInfo* g_characterModelInfo = nullptr;

constexpr const char* kModelInfoPath = "RES:/boot/character_model_info.xml";

// The boot file as a data resource: its image is read as NUL-terminated
// text, parsed into the table and let go.
class ModelInfoDataResource final : public System::FileBackedResource<System::NonGraphicsResource> {
public:
    ModelInfoDataResource(const char* path, qmgl::IMemoryAllocator* allocator)
        : System::FileBackedResource<System::NonGraphicsResource>(path, allocator)
    {
        nulTerminate = true;
    }
    void Parse() override
    {
        if (!TakeImage())
            return;
        table.Parse(reinterpret_cast<const char*>(image));
        FreeImage();
    }

    CharacterModelInfo table;
};

using ModelInfoHolder = System::SingletonPtr<System::ResourcePtr<ModelInfoDataResource>>;

bool IsNamed(const qmx::xml::CElement& element, const char* name)
{
    const char* own = element.GetName();
    return own != nullptr && std::strcmp(own, name) == 0;
}

float ReadVersion(const qmx::xml::CElement& root)
{
    const char* text = root ? root.GetAttribute("version") : nullptr;
    float version = 0.0f;
    if (text == nullptr || std::sscanf(text, "%f", &version) != 1)
        return 0.0f;
    return version;
}

}  // namespace

void CharacterModelInfo::Parse(const char* text)
{
    for (int32_t type = 0; type < kTypeCount; ++type) {
        m_lists[type].clear();
        m_listed[type] = false;
    }
    qmx::xml::CDocument document;
    if (text == nullptr || !document.Parse(text))
        return;
    const qmx::xml::CElement root = document.FirstChildElement();
    if (!(ReadVersion(root) >= kMinimumVersion))
        return;

    // Depth first with an explicit stack: a Character's children come
    // right after it, while its list is current.
    std::vector<qmx::xml::CElement> stack;
    stack.push_back(root.FirstChildElement());
    std::vector<std::string>* current = nullptr;
    while (!stack.empty()) {
        const qmx::xml::CElement element = stack.back();
        stack.pop_back();
        if (!element)
            continue;
        stack.push_back(element.NextSiblingElement());
        if (IsNamed(element, "Character")) {
            const char* name = element.GetAttribute("name");
            if (name == nullptr)
                continue;
            const uint32_t type = FindCharacterTypeByName(name, std::strlen(name));
            if (type < static_cast<uint32_t>(kTypeCount)) {
                m_lists[type].clear();
                m_listed[type] = true;
                current = &m_lists[type];
            } else {
                current = nullptr;
            }
            stack.push_back(element.FirstChildElement());
        } else if (IsNamed(element, "Invisible")) {
            const char* name = element.GetAttribute("name");
            if (name != nullptr && current != nullptr)
                current->emplace_back(name);
        }
    }
}

const std::vector<std::string>* CharacterModelInfo::GetHiddenParts(int32_t type) const
{
    if (type < 0 || type >= kTypeCount || !m_listed[type])
        return nullptr;
    return &m_lists[type];
}

int64_t CharacterObject::FindPartIndex(const char* name, size_t length) const
{
    const auto* data = static_cast<const CharacterModelData*>(modelData);
    if (data == nullptr || name == nullptr)
        return -1;
    const int64_t number = FindModelNumber(*data, qmx::data::Name{name, length});
    if (number < 0)
        return -1;
    const int64_t index = number - modelVariant - 1;
    // A number past the part flags answers -1 rather than naming a flag
    // that does not exist.
    if (index < 0 || index >= static_cast<int64_t>(partVisible.size()))
        return -1;
    return index;
}

void CharacterObject::ApplyModelInfo()
{
    const CharacterModelInfo* info = GetCharacterModelInfo();
    const std::vector<std::string>* parts = info != nullptr ? info->GetHiddenParts(GetType()) : nullptr;
    if (parts == nullptr)
        return;
    for (const std::string& part : *parts) {
        const int64_t index = FindPartIndex(part.data(), part.size());
        if (index != -1)
            partVisible[static_cast<size_t>(index)] = 0;
    }
}

void LoadCharacterModelInfo()
{
    System::ResourceLoader* loader = System::ResourceLoader::Get(0);
    if (loader == nullptr)
        return;
    auto* resource = System::NewResource<ModelInfoDataResource>(kModelInfoPath, System::get_file_handle_allocator());
    if (resource == nullptr)
        return;
    loader->Queue(resource);
    ModelInfoHolder::GetInstance()->Reset(resource);
    qmgl::CSafeResource::Release(resource);  // the holder's reference stays
}

void ReleaseCharacterModelInfo()
{
    if (System::ResourcePtr<ModelInfoDataResource>* held = ModelInfoHolder::Holder().Peek())
        held->Reset(nullptr);
}

const CharacterModelInfo* GetCharacterModelInfo()
{
    if (g_characterModelInfo != nullptr)
        return g_characterModelInfo;
    const System::ResourcePtr<ModelInfoDataResource>* held = ModelInfoHolder::Holder().Peek();
    const ModelInfoDataResource* resource = held != nullptr ? held->Get() : nullptr;
    return resource != nullptr && resource->IsSetUp() ? &resource->table : nullptr;
}

void SetCharacterModelInfo(const CharacterModelInfo* info)
{
    g_characterModelInfo = info;
}

}  // namespace Character
