#include "game/environment/light/local_light_loading.h"

#include <vector>

#include "system/singleton_ptr.h"
#include "game/environment/light/local_light_data.h"
#include "system/resource/resource_loader.h"

namespace Game::Light {
namespace {

constexpr const char kLocalLightPath[] = "RES:/boot/local_light.xml";

// The installed resource and those it replaced, released together when the
// holder goes.
class LocalLightDataHolder {
public:
    LocalLightDataHolder() = default;
    ~LocalLightDataHolder()
    {
        for (LocalLightDataResource* resource : m_replaced)
            qmgl::CSafeResource::Release(resource);
        if (m_current != nullptr)
            qmgl::CSafeResource::Release(m_current);
    }
    LocalLightDataHolder(const LocalLightDataHolder&) = delete;
    LocalLightDataHolder& operator=(const LocalLightDataHolder&) = delete;

    void Install(LocalLightDataResource* resource)
    {
        if (resource == nullptr || resource == m_current)
            return;
        qmgl::CSafeResource::AddRef(resource);
        // Releasing the old resource here freed the entries live handles borrow: it is kept instead.
        if (m_current != nullptr)
            m_replaced.push_back(m_current);
        m_current = resource;
    }
    LocalLightDataResource* Get() const { return m_current; }

private:
    LocalLightDataResource* m_current = nullptr;
    std::vector<LocalLightDataResource*> m_replaced;
};

const LocalLightEntry* FindInstalledCharacterEntry(uint32_t type, const char* preset)
{
    const LocalLightDataResource* data = GetLocalLightData();
    return data != nullptr ? data->FindCharacterEntry(type, preset) : nullptr;
}

const LocalLightEntry* FindInstalledItemEntry(uint32_t type, const char* preset)
{
    const LocalLightDataResource* data = GetLocalLightData();
    return data != nullptr ? data->FindItemEntry(type, preset) : nullptr;
}

}  // namespace

void LoadLocalLightData()
{
    LocalLightDataResource* resource =
        System::NewResource<LocalLightDataResource>(kLocalLightPath, System::get_game_allocator());
    if (resource == nullptr)
        return;
    System::ResourceLoader* loader = System::ResourceLoader::Get(0);
    if (loader != nullptr && loader->Queue(resource))
        InstallLocalLightData(resource);
    qmgl::CSafeResource::Release(resource);
}

void InstallLocalLightData(LocalLightDataResource* resource)
{
    System::SingletonPtr<LocalLightDataHolder>::GetInstance()->Install(resource);
    // The characters' and items' rigs come from the installed data now.
    SetLocalLightFinders(&FindInstalledCharacterEntry, &FindInstalledItemEntry);
}

void ReleaseLocalLightData()
{
    SetLocalLightFinders(nullptr, nullptr);
    System::SingletonPtr<LocalLightDataHolder>::Holder().Handle(System::SingletonInvalidateEvent{});
}

LocalLightDataResource* GetLocalLightData()
{
    const LocalLightDataHolder* holder = System::SingletonPtr<LocalLightDataHolder>::Holder().Peek();
    return holder != nullptr ? holder->Get() : nullptr;
}

}  // namespace Game::Light
