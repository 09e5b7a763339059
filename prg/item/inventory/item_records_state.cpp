// The collection, movie and memo operations of the baggage manager.
#include "item/inventory/inventory_game_services.h"
#include "item/inventory/item_state.h"
#include "item/inventory/item_tables.h"
#include "system/input/input.h"

namespace Game::Baggage {
namespace {

// Memo 0's body is shown with another text; while no pad device is open the
// pad-worded texts give way to their keyboard versions.
constexpr int32_t kMemoBodyReplaced = 14004;
constexpr int32_t kMemoBodyReplacement = 14308;
constexpr int32_t kMemoBodyPadText = 14001;
constexpr int32_t kMemoBodyKeyboardText = 21276;
constexpr int32_t kMemoBodyKeyboardText2 = 21277;
constexpr uint32_t kMemoPadDevice = 0;
constexpr int32_t kNoMovieRequest = 0xFFFF;

const Item::CollectionRecord* Collection(int32_t index)
{
    return BaggageManager::IsValidCollectionIndex(index) ? &Item::CollectionTable()[index] : nullptr;
}
const Item::MovieRecord* Movie(int32_t index)
{
    return BaggageManager::IsValidMovieIndex(index) ? &Item::MovieTable()[index] : nullptr;
}
const Item::MemoRecord* Memo(int32_t index)
{
    return BaggageManager::IsValidMemoIndex(index) ? &Item::MemoTable()[index] : nullptr;
}

}  // namespace

int32_t BaggageManager::GetCollectionKind(int32_t index) const
{
    return Item::FieldOr(Collection(index), &Item::CollectionRecord::kind, 0);
}
int32_t BaggageManager::GetCollectionNameTextId(int32_t index) const
{
    return Item::FieldOr(Collection(index), &Item::CollectionRecord::nameTextId, 0);
}
int32_t BaggageManager::GetCollectionDescriptionTextId(int32_t index) const
{
    return Item::FieldOr(Collection(index), &Item::CollectionRecord::descriptionTextId, 0);
}
int32_t BaggageManager::GetCollectionBodyTextId(int32_t index) const
{
    return Item::FieldOr(Collection(index), &Item::CollectionRecord::bodyTextId, 0);
}
int32_t BaggageManager::GetCollectionImageId(int32_t index) const
{
    return Item::FieldOr(Collection(index), &Item::CollectionRecord::imageId, -1);
}
int32_t BaggageManager::GetCollectionIconId(int32_t index) const
{
    return Item::FieldOr(Collection(index), &Item::CollectionRecord::iconId, 0);
}
bool BaggageManager::IsYosugaCollection(int32_t index) const
{
    return Item::FieldOr(Collection(index), &Item::CollectionRecord::yosuga, uint8_t{0}) != 0;
}
bool BaggageManager::IsCollectionObtained(int32_t index) const
{
    return Item::FieldOr(Collection(index), &Item::CollectionRecord::obtained, uint8_t{0}) != 0;
}
bool BaggageManager::IsCollectionSeen(int32_t index) const
{
    return Item::FieldOr(Collection(index), &Item::CollectionRecord::seen, uint8_t{1}) != 0;
}
void BaggageManager::SetCollectionSeen(int32_t index, uint8_t seen)
{
    if (IsValidCollectionIndex(index))
        Item::CollectionTable()[index].seen = seen;
}

void BaggageManager::SetCollectionObtained(int32_t index, uint8_t obtained)
{
    if (!IsValidCollectionIndex(index))
        return;
    Item::CollectionRecord& r = Item::CollectionTable()[index];
    r.obtained = obtained;
    if (r.kind == Item::kCollectionKindLens) {
        const int32_t lens = GetLensOfCollection(index);
        if (lens >= 0 && obtained != 0)
            Item::SetFinderLensOwned(lens, true);
    } else if (r.kind == Item::kCollectionKindPart) {
        if (obtained != 0)
            Item::SetFinderPartOwned(GetPartOfCollection(index), true);
    }
}

float BaggageManager::GetCollectionCompletionRate() const
{
    int32_t documents = 0;
    int32_t obtained = 0;
    for (int32_t i = 0; i < kCollectionCount; ++i) {
        const Item::CollectionRecord& r = Item::CollectionTable()[i];
        if (r.kind == Item::kCollectionKindDocument) {
            ++documents;
            obtained += r.obtained != 0 ? 1 : 0;
        }
    }
    return documents == 0 ? 0.0f : static_cast<float>(obtained) / static_cast<float>(documents);
}

int32_t BaggageManager::GetLensOfCollection(int32_t index)
{
    for (const Item::CollectionMapRow& row : Item::kLensCollectionRows)
        if (row.collection == index)
            return row.index;
    return -1;
}

int32_t BaggageManager::GetPartOfCollection(int32_t index)
{
    for (const Item::CollectionMapRow& row : Item::kPartCollectionRows)
        if (row.collection == index)
            return row.index;
    return 0;
}

int32_t BaggageManager::FindMovieByPlayedId(int32_t playedId) const
{
    for (int32_t i = 0; i < kMovieCount; ++i)
        if (Item::MovieTable()[i].playedId == playedId)
            return i;
    return kMovieCount;
}
void BaggageManager::MarkMovieWatchedByPlayedId(int32_t playedId)
{
    const int32_t index = FindMovieByPlayedId(playedId);
    if (IsValidMovieIndex(index))
        SetMovieWatched(index, 1);
}
int32_t BaggageManager::GetMovieRequestId(int32_t index) const
{
    return Item::FieldOr(Movie(index), &Item::MovieRecord::requestId, kNoMovieRequest);
}
int32_t BaggageManager::GetMovieNameTextId(int32_t index) const
{
    return Item::FieldOr(Movie(index), &Item::MovieRecord::nameTextId, 0);
}
int32_t BaggageManager::GetMovieDescriptionTextId(int32_t index) const
{
    return Item::FieldOr(Movie(index), &Item::MovieRecord::descriptionTextId, 0);
}
int32_t BaggageManager::GetMovieImageId(int32_t index) const
{
    return Item::FieldOr(Movie(index), &Item::MovieRecord::imageId, -1);
}
bool BaggageManager::IsMovieWatched(int32_t index) const
{
    return Item::FieldOr(Movie(index), &Item::MovieRecord::watched, uint8_t{0}) != 0;
}
void BaggageManager::SetMovieWatched(int32_t index, uint8_t watched)
{
    if (IsValidMovieIndex(index))
        Item::MovieTable()[index].watched = watched;
}
bool BaggageManager::IsMovieSeen(int32_t index) const
{
    return Item::FieldOr(Movie(index), &Item::MovieRecord::seen, uint8_t{1}) != 0;
}
void BaggageManager::SetMovieSeen(int32_t index, uint8_t seen)
{
    if (IsValidMovieIndex(index))
        Item::MovieTable()[index].seen = seen;
}

int32_t BaggageManager::GetMemoNameTextId(int32_t index) const
{
    return Item::FieldOr(Memo(index), &Item::MemoRecord::nameTextId, 0);
}
int32_t BaggageManager::GetMemoBodyTextId(int32_t index) const
{
    const Item::MemoRecord* r = Memo(index);
    if (r == nullptr)
        return 0;
    int32_t id = r->bodyTextId == kMemoBodyReplaced ? kMemoBodyReplacement : r->bodyTextId;
    if (System::Input::IsDeviceOpen(kMemoPadDevice))
        return id;
    if (id == kMemoBodyPadText)
        return kMemoBodyKeyboardText;
    if (id == kMemoBodyReplaced || id == kMemoBodyReplacement)
        return kMemoBodyKeyboardText2;
    return id;
}
int32_t BaggageManager::GetMemoDescriptionTextId(int32_t index) const
{
    return Item::FieldOr(Memo(index), &Item::MemoRecord::descriptionTextId, 0);
}
int32_t BaggageManager::GetMemoImageId(int32_t index) const
{
    return Item::FieldOr(Memo(index), &Item::MemoRecord::imageId, -1);
}
bool BaggageManager::IsMemoObtained(int32_t index) const
{
    return Item::FieldOr(Memo(index), &Item::MemoRecord::obtained, uint8_t{0}) != 0;
}
void BaggageManager::SetMemoObtained(int32_t index, uint8_t obtained)
{
    if (IsValidMemoIndex(index))
        Item::MemoTable()[index].obtained = obtained;
}
bool BaggageManager::IsMemoSeen(int32_t index) const
{
    return Item::FieldOr(Memo(index), &Item::MemoRecord::seen, uint8_t{1}) != 0;
}
void BaggageManager::SetMemoSeen(int32_t index, uint8_t seen)
{
    if (IsValidMemoIndex(index))
        Item::MemoTable()[index].seen = seen;
}

}  // namespace Game::Baggage
