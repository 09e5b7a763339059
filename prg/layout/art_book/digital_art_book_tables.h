// The contents of the three art books, fixed in the code: one table of
// records per book, listed by chapter, then page, both ascending. The
// Artwork book has two caption variants that differ only in the twelve
// records of chapter 1, pages 11-14.
#pragma once
#include <cstdint>

#include "layout/art_book/digital_art_book_entry.h"

namespace Layout {

// The books by their number in DigitalArtBookManager::book.
enum DigitalArtBook : int32_t {
    kArtworkBook = 0,
    kDesignWorksBook = 1,
    kWorldMaterialBook = 2,
};

struct DigitalArtBookTable {
    const DigitalArtBookRecord* records = nullptr;
    int32_t count = 0;
};

// The alternative variant carries those captions in the first message file.
DigitalArtBookTable GetArtworkTable(bool alternativeCaptions);
DigitalArtBookTable GetDesignWorksTable();
DigitalArtBookTable GetWorldMaterialTable();

}  // namespace Layout
