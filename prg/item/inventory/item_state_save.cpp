// The item state's ranges of the save image's game-data block.
#include <algorithm>

#include "item/inventory/item_state.h"
#include "item/inventory/item_tables.h"

namespace Game::Baggage {
namespace {

int32_t ReadSaveWord(const uint8_t* p)
{
    return static_cast<int32_t>(static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 |
                                static_cast<uint32_t>(p[2]) << 16 | static_cast<uint32_t>(p[3]) << 24);
}

void WriteSaveWord(uint8_t* p, int32_t value)
{
    const uint32_t v = static_cast<uint32_t>(value);
    for (int32_t b = 0; b < 4; ++b)
        p[b] = static_cast<uint8_t>(v >> (8 * b));
}

}  // namespace

bool BaggageManager::IsSaveReadable(const uint8_t* gameData)
{
    for (int32_t slot = 0; slot < kItemSlotCount; ++slot) {
        const uint8_t* p = gameData + kSaveSlotsOffset + kSaveSlotStride * static_cast<uint32_t>(slot);
        const int32_t count = ReadSaveWord(p);
        // The result screen takes the bought count from the held one.
        if (count < 0 || count > std::max(Item::ItemSlotTable()[slot].maxCount, 0) || ReadSaveWord(p + 4) < 0)
            return false;
    }
    for (const uint32_t at : {kSavePointsOffset, kSaveTotalPointsOffset}) {
        const int32_t points = ReadSaveWord(gameData + at);
        if (points < 0 || points > kMaxPoints)
            return false;
    }
    return true;
}

void BaggageManager::ReadSave(const uint8_t* gameData)
{
    for (int32_t slot = 0; slot < kItemSlotCount; ++slot) {
        Item::ItemSlotRecord& r = Item::ItemSlotTable()[slot];
        const uint8_t* p = gameData + kSaveSlotsOffset + kSaveSlotStride * static_cast<uint32_t>(slot);
        r.count = std::clamp(ReadSaveWord(p), 0, std::max(r.maxCount, 0));
        r.boughtCount = ReadSaveWord(p + 4);
        r.seen = p[8];
    }
    for (int32_t i = 0; i < kCollectionCount; ++i) {
        const uint8_t* p = gameData + kSaveCollectionOffset + 2 * i;
        Item::CollectionTable()[i].obtained = p[0];
        Item::CollectionTable()[i].seen = p[1];
    }
    for (int32_t i = 0; i < kMovieCount; ++i) {
        const uint8_t* p = gameData + kSaveMovieOffset + 2 * i;
        Item::MovieTable()[i].watched = p[0];
        Item::MovieTable()[i].seen = p[1];
    }
    for (int32_t i = 0; i < kMemoCount; ++i) {
        const uint8_t* p = gameData + kSaveMemoOffset + 2 * i;
        Item::MemoTable()[i].obtained = p[0];
        Item::MemoTable()[i].seen = p[1];
    }
    // Points are clamped like every other write, so a forged image cannot
    // carry negative or oversized points.
    SetPoints(ReadSaveWord(gameData + kSavePointsOffset));
    SetTotalPoints(ReadSaveWord(gameData + kSaveTotalPointsOffset));
}

void BaggageManager::WriteSave(uint8_t* gameData) const
{
    for (int32_t slot = 0; slot < kItemSlotCount; ++slot) {
        const Item::ItemSlotRecord& r = Item::ItemSlotTable()[slot];
        uint8_t* p = gameData + kSaveSlotsOffset + kSaveSlotStride * static_cast<uint32_t>(slot);
        WriteSaveWord(p, r.count);
        WriteSaveWord(p + 4, r.boughtCount);
        p[8] = r.seen;  // bytes 9..11 of the record stay as they are
    }
    for (int32_t i = 0; i < kCollectionCount; ++i) {
        uint8_t* p = gameData + kSaveCollectionOffset + 2 * i;
        p[0] = Item::CollectionTable()[i].obtained;
        p[1] = Item::CollectionTable()[i].seen;
    }
    for (int32_t i = 0; i < kMovieCount; ++i) {
        uint8_t* p = gameData + kSaveMovieOffset + 2 * i;
        p[0] = Item::MovieTable()[i].watched;
        p[1] = Item::MovieTable()[i].seen;
    }
    for (int32_t i = 0; i < kMemoCount; ++i) {
        uint8_t* p = gameData + kSaveMemoOffset + 2 * i;
        p[0] = Item::MemoTable()[i].obtained;
        p[1] = Item::MemoTable()[i].seen;
    }
    WriteSaveWord(gameData + kSavePointsOffset, m_points);
    WriteSaveWord(gameData + kSaveTotalPointsOffset, m_totalPoints);
}

void BaggageManager::WritePointsToSave(uint8_t* gameData) const
{
    WriteSaveWord(gameData + kSavePointsOffset, m_points);
}

}  // namespace Game::Baggage
