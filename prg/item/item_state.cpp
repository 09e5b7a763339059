#include "item/item_state.h"

#include "app/singleton_ptr.h"

namespace Item {

ItemState* ItemState::GetInstance()
{
    return System::SingletonPtr<ItemState>::GetInstance();
}

int32_t ItemState::GetFilmCount(int32_t film)
{
    m_calls.push_back({kGetFilmCount, film});
    return film >= 0 && film < kFilmCount ? m_films[film] : 0;
}

void ItemState::UseFilm(int32_t film)
{
    m_calls.push_back({kUseFilm, film});
    if (film >= 0 && film < kFilmCount && m_films[film] > 0)
        --m_films[film];
}

int32_t ItemState::GetPoints()
{
    m_calls.push_back({kGetPoints, 0});
    return m_points;
}

void ItemState::AddPoints(int32_t delta)
{
    m_calls.push_back({kAddPoints, delta});
    m_points += delta;
}

void ItemState::SetFilmCount(int32_t film, int32_t count)
{
    if (film >= 0 && film < kFilmCount)
        m_films[film] = count;
}

void ItemState::ClearRows()
{
    for (ItemSlotRow& row : m_slots)
        row = ItemSlotRow{};
    for (CollectionRow& row : m_entries)
        row = CollectionRow{};
    for (MemoRow& row : m_memos)
        row = MemoRow{};
}

}  // namespace Item
