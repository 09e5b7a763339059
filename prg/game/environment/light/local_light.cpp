#include "game/environment/light/local_light.h"

#include <cstring>

namespace Game::Light {
namespace {

const LocalLightDataResource* g_installed = nullptr;

const LocalLightData kDefaultLocalLight{-1, "DEFAULT", {1.0f, 1.0f, 1.0f, 1.0f}, 0.0f, 0.0f};

// The record's name is not trusted to be terminated.
bool NameIs(const LocalLightData& record, const char* name)
{
    const size_t length = std::strlen(name);
    if (length >= LocalLightData::kNameCapacity)
        return false;
    return std::memcmp(record.name, name, length) == 0 && record.name[length] == '\0';
}

}  // namespace

const LocalLightData* LocalLightDataResource::Find(int32_t type, const char* name) const
{
    if (name == nullptr)
        return GetDefault();
    const LocalLightData* anyType = nullptr;
    for (uint32_t i = 0; i < m_count; ++i) {
        const LocalLightData& record = m_records[i];
        if (!NameIs(record, name))
            continue;
        if (record.type == type)
            return &record;
        if (record.type == -1 && anyType == nullptr)
            anyType = &record;
    }
    return anyType != nullptr ? anyType : GetDefault();
}

void LocalLightDataResource::Install(const LocalLightDataResource* resource) { g_installed = resource; }

const LocalLightDataResource* LocalLightDataResource::GetInstalled() { return g_installed; }

const LocalLightData* LocalLightDataResource::FindOrDefault(int32_t type, const char* name)
{
    return g_installed != nullptr ? g_installed->Find(type, name) : GetDefault();
}

const LocalLightData* LocalLightDataResource::GetDefault() { return &kDefaultLocalLight; }

void LocalLightHandle::ChangePreset(const char* name)
{
    m_previous = m_current;
    m_current = LocalLightDataResource::FindOrDefault(m_type, name);
    m_blend = 0.0f;
}

void LocalLightHandle::AdvanceBlend(float realDt)
{
    if (realDt == 0.0f || m_current == m_previous)
        return;
    m_blend += realDt;
    if (m_blend >= 1.0f) {
        m_previous = m_current;
        m_blend = 0.0f;
    }
}

}  // namespace Game::Light
