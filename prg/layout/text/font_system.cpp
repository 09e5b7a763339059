#include "layout/text/font_system.h"

#include "system/singleton_ptr.h"
#include "character/option/option_manager.h"
#include "system/memory/arenas.h"
#include "system/resource/file/file_load_job.h"
#include "system/resource/resource_loader.h"

namespace Font {
namespace {

// The button texture list is shared by every language.
constexpr FontFileRow kButtonTextureRow = {"RES:/layout/btn_texture/btn_tex.qslt", "btn_tex.qslt"};

// Entry 1 by text language: 0-3 share the default font.
constexpr FontFileRow kFontRows[] = {
    {"RES:/font/JP/Font_default.g1n", "Font_default.g1n"},
    {"RES:/font/JP/Font_default.g1n", "Font_default.g1n"},
    {"RES:/font/JP/Font_default.g1n", "Font_default.g1n"},
    {"RES:/font/JP/Font_default.g1n", "Font_default.g1n"},
    {"RES:/font/TC/Font_TC.g1n", "Font_TC.g1n"},
    {"RES:/font/SC/Font_SC.g1n", "Font_SC.g1n"},
};
constexpr int32_t kLanguageCount = static_cast<int32_t>(sizeof(kFontRows) / sizeof(kFontRows[0]));

bool ValidIndex(int32_t index)
{
    return index >= 0 && index < kFontEntryCount;
}

}  // namespace

FontDataResource::FontDataResource(const char* path)
    : System::FileBackedResource<System::GraphicsResource>(path, System::get_font_allocator())
{
    ownAllocator = true;
    alignment = kFontImageAlignment;
}

void FontDataResource::Parse(System::GraphicsSetupContext* /*renderer*/)
{
    // A missing or short file keeps no image, so that nothing reads it.
    TakeImage();
}

FontSystem* FontSystem::GetInstance()
{
    return System::SingletonPtr<FontSystem>::GetInstance();
}

bool FontSystem::GetFileTable(int32_t language, FontFileRow rows[kFontEntryCount])
{
    if (language < 0 || language >= kLanguageCount)
        return false;
    rows[kButtonTextureEntry] = kButtonTextureRow;
    rows[kFontEntry] = kFontRows[language];
    return true;
}

bool FontSystem::GetFileTable(FontFileRow rows[kFontEntryCount])
{
    return GetFileTable(static_cast<int32_t>(Menu::OptionManager::GetInstance()->GetTextLanguage()), rows);
}

void FontSystem::LoadAll()
{
    FontFileRow rows[kFontEntryCount];
    if (!GetFileTable(rows))
        return;
    for (int32_t i = 0; i < kFontEntryCount; ++i)
        Load(i, rows[i]);
}

void FontSystem::Reload(int32_t index)
{
    FontFileRow rows[kFontEntryCount];
    if (ValidIndex(index) && GetFileTable(rows))
        Load(index, rows[index]);
}

void FontSystem::Load(int32_t index, const FontFileRow& row)
{
    FontDataResource* resource = System::NewResource<FontDataResource>(row.path);
    if (resource != nullptr) {
        System::ResourceLoader* loader = System::ResourceLoader::Get(0);
        if (loader == nullptr || !loader->Queue(resource)) {
            qmgl::CSafeResource::Release(resource);
            resource = nullptr;
        }
    }
    Release(index);
    m_entries[index] = resource;
}

void FontSystem::Release(int32_t index)
{
    if (!ValidIndex(index) || m_entries[index] == nullptr)
        return;
    FontDataResource* resource = m_entries[index];
    m_entries[index] = nullptr;
    // A waiting job would read a font nobody wants any more: take it out
    // with the entry's reference. A started job finishes normally.
    const bool waiting = !resource->IsSetUp() && !resource->inFlight.load(std::memory_order_acquire) &&
                         resource->GetReadResult() == System::kFileReadNone;
    System::ResourceLoader* loader = System::ResourceLoader::Get(0);
    if (waiting && loader != nullptr)
        loader->CancelJobs(resource);
    qmgl::CSafeResource::Release(resource);
}

void FontSystem::ReleaseAll()
{
    Release(kFontEntry);
    Release(kButtonTextureEntry);
}

bool FontSystem::IsReady() const
{
    for (const FontDataResource* entry : m_entries) {
        if (entry == nullptr || !entry->IsSetUp())
            return false;
    }
    return true;
}

const uint8_t* FontSystem::GetImage(int32_t index) const
{
    const FontDataResource* entry = GetEntry(index);
    if (entry == nullptr || entry->IsFailed())
        return nullptr;
    return entry->image;
}

int64_t FontSystem::GetSize(int32_t index) const
{
    const FontDataResource* entry = GetEntry(index);
    return entry != nullptr ? static_cast<int64_t>(entry->size) : 0;
}

bool FontSystem::IsFailed(int32_t index) const
{
    const FontDataResource* entry = GetEntry(index);
    return entry != nullptr && entry->IsFailed();
}

FontDataResource* FontSystem::GetEntry(int32_t index) const
{
    return ValidIndex(index) ? m_entries[index] : nullptr;
}

}  // namespace Font
