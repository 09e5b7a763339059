#include "layout/map_string.h"

#include "app/singleton_ptr.h"

namespace Map {

MapString* MapString::GetInstance()
{
    return System::SingletonPtr<MapString>::GetInstance();
}

void InitializeMapString()
{
    MapString::GetInstance()->m_initialized = true;
}

}  // namespace Map
