#include "game/story/event_script/selected_objects.h"

namespace Game::Story::EventScript {

Item::ItemKey ToItemKey(const ObjectKey& key)
{
    Item::ItemKey out;
    out.kind = key.typeOrValue;
    out.category = key.category;
    out.id = key.id;
    return out;
}

ObjectKey KeyOfCharacter(const Character::CharacterObject& c)
{
    const Character::CharacterKey& k = c.GetKey();
    return ObjectKey{k.type, k.category, static_cast<int16_t>(k.id)};
}

ObjectKey KeyOfItem(const Item::ItemObject& item)
{
    return ObjectKey{item.key.kind, item.key.category, item.key.id};
}

bool SameKey(const ObjectKey& a, const ObjectKey& b)
{
    return a.typeOrValue == b.typeOrValue && a.category == b.category && a.id == b.id;
}

Character::CharacterObject* SelectedCharacter(const ObjectKey& key)
{
    if (key.category != kKeyCategoryCharacter)
        return nullptr;
    return Character::CharacterManager::FindByKey(
        Character::CharacterKey{key.typeOrValue, key.category, static_cast<uint16_t>(key.id)});
}

Item::PutObject SelectedObject(const ObjectKey& key)
{
    return Item::FindSpawnedObject(ToItemKey(key));
}

void SelectOnly(ScriptThread* thread, const Item::PutObject& object)
{
    std::vector<ObjectKey>& selection = thread->Selection();
    selection.clear();
    if (object.character != nullptr)
        selection.push_back(KeyOfCharacter(*object.character));
    else if (object.item != nullptr)
        selection.push_back(KeyOfItem(*object.item));
}

}  // namespace Game::Story::EventScript
