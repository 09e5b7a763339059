// Layout::DigitalArtBookManager: the one object behind the art book. It
// keeps the catalogue of the selected book (chapter -> page -> the page's
// entries in table order), loads the two caption message files of the text
// language into message slots 20 and 22, and streams the texture lists of
// three pages: slot 0 the previous page, 1 the page on screen, 2 the next.
//
// The catalogue holds chapters 0-3 once a book is selected; a chapter it
// does not hold, a slot outside 0-2 or a missing name map (after Close)
// makes the lookups answer their empty result and the page operations do
// nothing. Nothing here throws: an exhausted layout arena leaves what the
// operation names as "nothing" (no catalogue, no entries appended).
//
// Thread rules: update thread only. The texture lists are read by the first
// resource loader's scheduler thread and set up on the render side.
#pragma once
#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "layout/art_book/digital_art_book_entry.h"
#include "system/memory/byte_allocator.h"

namespace qmgl::scl {
class CLayout;
}

namespace Layout {

class ExternalTextureDataResource;

// Message slots of the two caption files.
constexpr int32_t kArtBookMessageSlot = 20;
constexpr int32_t kArtBookSecondMessageSlot = 22;
constexpr int32_t kArtBookChapterCount = 4;
// Previous, current and next page.
constexpr int32_t kArtBookPageSlotCount = 3;
constexpr int32_t kArtBookPreviousSlot = 0;
constexpr int32_t kArtBookCurrentSlot = 1;
constexpr int32_t kArtBookNextSlot = 2;
// Texture lists one page may hold; requests past it are dropped.
constexpr int32_t kArtBookTexturesPerPage = 18;
// Update steps a texture-list job may be refused in a row (its arena could
// not hold the file) before it is dropped, so that it cannot block the loader.
constexpr int32_t kArtBookRefusedStartLimit = 60;

template <class T>
using ArtBookAllocator = System::arena_allocator<T, System::get_layout_allocator>;
using ArtBookString = std::basic_string<char, std::char_traits<char>, ArtBookAllocator<char>>;
using ArtBookEntryList = std::vector<DigitalArtBookEntry, ArtBookAllocator<DigitalArtBookEntry>>;

class DigitalArtBookManager {
public:
    using NameMap =
        std::map<ArtBookString, ArtBookString, std::less<>, ArtBookAllocator<std::pair<const ArtBookString, ArtBookString>>>;
    using PageMap =
        std::multimap<int32_t, DigitalArtBookEntry, std::less<int32_t>, ArtBookAllocator<std::pair<const int32_t, DigitalArtBookEntry>>>;
    using Catalogue = std::map<int32_t, PageMap, std::less<int32_t>, ArtBookAllocator<std::pair<const int32_t, PageMap>>>;

    DigitalArtBookManager();
    // Releases the textures; unloads no message file.
    ~DigitalArtBookManager();
    DigitalArtBookManager(const DigitalArtBookManager&) = delete;
    DigitalArtBookManager& operator=(const DigitalArtBookManager&) = delete;

    static DigitalArtBookManager* GetInstance();

    // Three empty name maps; loads the caption files unless slot 20 is ready.
    void Open();
    bool AreMessagesReady() const;
    // Releases every texture, drops the name maps and the catalogue, then
    // unloads the ready message slots (22, then 20).
    void Close();

    // Replaces the catalogue by `count` records (chapters 0-3, each present
    // afterwards); a record of another chapter is skipped.
    void BuildCatalogue(const DigitalArtBookRecord* records, int32_t count);
    // Book 0-2 by its table (Artwork by the caption variant of the text
    // language and the regional flag); another value, four empty chapters.
    void SelectBook(int32_t book);

    // Appends the page's entries behind those in `entries`; false, appending
    // nothing, for a chapter not in the catalogue.
    bool GetPageEntries(int32_t chapter, int32_t page, ArtBookEntryList& entries) const;
    // The chapter's highest page; 0 (the cover) without pages, -1 for a
    // chapter not in the catalogue.
    int32_t GetLastPage(int32_t chapter) const;
    bool IsLastPage(int32_t chapter, int32_t page) const;

    // Requests a page's texture lists into a slot. With `edge`, slot 2 takes
    // page 1 of the chapter and slot 0 the last page of the chapter before;
    // without, slot 2 the page after and slot 0 the page before.
    void LoadPageTextures(int32_t chapter, int32_t page, int32_t slot, bool edge);
    void PrepareChapterCover(int32_t chapter);
    // Empties a slot, then turns forward (0), backward (2) or not at all (1).
    void ShiftPageSlots(int32_t slot);
    void ReleaseAllTextures();
    // Every texture list of the slot is set up (an empty slot is ready);
    // false for a slot outside 0-2.
    bool IsPageSlotReady(int32_t slot) const;
    bool IsCurrentPageReady() const { return IsPageSlotReady(kArtBookCurrentSlot); }
    // Binds the current page's lists to `layout` under their registered names.
    void RegisterCurrentPageTextures(qmgl::scl::CLayout* layout) const;
    // The registered name of an image of the current page, or "". Valid
    // until the current slot changes.
    const char* GetRegisteredTextureName(const char* imageName) const;

    // The texture list at a position of a slot, or null (tests and layouts).
    ExternalTextureDataResource* GetPageTexture(int32_t slot, int32_t position) const;
    const Catalogue& GetCatalogue() const { return catalogue; }
    int32_t GetNameMapCount() const { return static_cast<int32_t>(textureNames.size()); }

    int32_t chapter = 3;  // 0-3, written by the top menu
    int32_t book = 0;     // 0 Artwork, 1 DesignWorks, 2 WorldMaterial

private:
    const PageMap* FindChapter(int32_t chapter) const;
    NameMap* FindNameMap(int32_t slot);
    void ResetNameMaps();
    void ReleaseSlot(int32_t slot);
    // The destructor's order: slot 2 position 17 first.
    void ReleaseAllTexturesFromTheLast();
    void ExchangeSlots(int32_t a, int32_t b);
    // Creates and queues one list at `position`; false when it cannot.
    void RequestTexture(int32_t slot, int32_t position, const char* imageName, NameMap& names);

    Catalogue catalogue;
    ExternalTextureDataResource* pageTextures[kArtBookPageSlotCount][kArtBookTexturesPerPage] = {};  // counted
    std::vector<NameMap, ArtBookAllocator<NameMap>> textureNames;
};

}  // namespace Layout
