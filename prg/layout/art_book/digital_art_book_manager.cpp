#include "layout/art_book/digital_art_book_manager.h"

#include <cstdio>
#include <iterator>
#include <new>

#include "system/platform/platform_services.h"
#include "system/singleton_ptr.h"
#include "layout/art_book/digital_art_book_tables.h"
#include "layout/message/msg_manager.h"
#include "character/option/option_manager.h"

namespace Layout {
namespace {

// Text languages with caption files: Japanese to Simplified Chinese.
constexpr uint16_t kArtBookLanguageCount = 6;
// The Chinese languages read the Artwork captions that the first file holds.
constexpr uint16_t kArtBookTraditionalChinese = 4;
constexpr uint16_t kArtBookSimplifiedChinese = 5;

void LoadArtBookCaptionFile(int32_t slot, const char* folder, const char* name)
{
    char path[128];
    std::snprintf(path, sizeof(path), "RES:/text/%s/%s", folder, name);
    Message::MsgManager::GetInstance()->LoadFile(slot, path);
}

}  // namespace

DigitalArtBookManager::DigitalArtBookManager()
{
    ResetNameMaps();
}

DigitalArtBookManager::~DigitalArtBookManager()
{
    decltype(textureNames)().swap(textureNames);
    ReleaseAllTexturesFromTheLast();
    catalogue.clear();
}

DigitalArtBookManager* DigitalArtBookManager::GetInstance()
{
    return System::SingletonPtr<DigitalArtBookManager>::GetInstance();
}

void DigitalArtBookManager::ResetNameMaps()
{
    textureNames.clear();
    try {
        textureNames.resize(kArtBookPageSlotCount);
    } catch (const std::bad_alloc&) {
        // No maps: the page operations do nothing, as after Close.
        textureNames.clear();
    }
}

void DigitalArtBookManager::Open()
{
    ResetNameMaps();
    Message::MsgManager* messages = Message::MsgManager::GetInstance();
    if (messages->IsFileReady(kArtBookMessageSlot))
        return;
    const uint16_t language = Menu::OptionManager::GetInstance()->GetTextLanguage();
    if (language >= kArtBookLanguageCount)
        return;
    const char* folder = Message::GetMessageLanguageFolder(language);
    LoadArtBookCaptionFile(kArtBookMessageSlot, folder, "digital_artbook.fmsg");
    LoadArtBookCaptionFile(kArtBookSecondMessageSlot, folder, "digital_artbook2.fmsg");
}

bool DigitalArtBookManager::AreMessagesReady() const
{
    return Message::MsgManager::GetInstance()->IsFileReady(kArtBookMessageSlot);
}

void DigitalArtBookManager::Close()
{
    ReleaseAllTextures();
    decltype(textureNames)().swap(textureNames);
    catalogue.clear();
    Message::MsgManager* messages = Message::MsgManager::GetInstance();
    if (messages->IsFileReady(kArtBookSecondMessageSlot))
        messages->ReleaseFile(kArtBookSecondMessageSlot);
    if (messages->IsFileReady(kArtBookMessageSlot))
        messages->ReleaseFile(kArtBookMessageSlot);
}

void DigitalArtBookManager::BuildCatalogue(const DigitalArtBookRecord* records, int32_t count)
{
    catalogue.clear();
    try {
        PageMap pages[kArtBookChapterCount];
        for (int32_t i = 0; i < count && records != nullptr; ++i) {
            const DigitalArtBookRecord& r = records[i];
            // A record of no chapter is skipped rather than filed under a chapter callers never reach.
            if (r.chapter < 0 || r.chapter >= kArtBookChapterCount)
                continue;
            const DigitalArtBookEntry entry{r.x,           r.y,        r.width,      r.height,
                                            r.column,      r.row,      r.imageName,  r.zoomImageName,
                                            r.hasZoomImage, r.hasCaption, r.captionTextId, r.characterKind,
                                            r.highlightImageName, r.voiceId, r.voiceIdEnglish, r.captionX,
                                            r.captionOffsetY};
            // A multimap files an equal key after those already there: table order holds.
            pages[r.chapter].emplace(r.page, entry);
        }
        for (int32_t c = 0; c < kArtBookChapterCount; ++c)
            catalogue.emplace(c, std::move(pages[c]));
    } catch (const std::bad_alloc&) {
        // A partial catalogue would show pages with pictures missing: keep none.
        catalogue.clear();
    }
}

void DigitalArtBookManager::SelectBook(int32_t selected)
{
    const uint16_t language = Menu::OptionManager::GetInstance()->GetTextLanguage();
    const bool alternative =
        System::IsPlatformRegionalTitleVariant() || language == kArtBookTraditionalChinese || language == kArtBookSimplifiedChinese;
    DigitalArtBookTable table;
    switch (selected) {
    case kArtworkBook:
        table = GetArtworkTable(alternative);
        break;
    case kDesignWorksBook:
        table = GetDesignWorksTable();
        break;
    case kWorldMaterialBook:
        table = GetWorldMaterialTable();
        break;
    default:
        break;
    }
    BuildCatalogue(table.records, table.count);
}

const DigitalArtBookManager::PageMap* DigitalArtBookManager::FindChapter(int32_t which) const
{
    const auto found = catalogue.find(which);
    return found != catalogue.end() ? &found->second : nullptr;
}

bool DigitalArtBookManager::GetPageEntries(int32_t which, int32_t page, ArtBookEntryList& entries) const
{
    const PageMap* pages = FindChapter(which);
    if (pages == nullptr)
        return false;
    const auto range = pages->equal_range(page);
    try {
        // Room first, so that a failure appends nothing.
        entries.reserve(entries.size() + static_cast<size_t>(std::distance(range.first, range.second)));
    } catch (const std::bad_alloc&) {
        return false;
    }
    for (auto it = range.first; it != range.second; ++it)
        entries.push_back(it->second);
    return true;
}

int32_t DigitalArtBookManager::GetLastPage(int32_t which) const
{
    const PageMap* pages = FindChapter(which);
    if (pages == nullptr)
        return -1;
    // A chapter without pages has only its cover.
    return pages->empty() ? 0 : pages->rbegin()->first;
}

bool DigitalArtBookManager::IsLastPage(int32_t which, int32_t page) const
{
    return FindChapter(which) != nullptr && page == GetLastPage(which);
}

}  // namespace Layout
