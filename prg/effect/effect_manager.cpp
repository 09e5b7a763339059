#include "effect/effect_manager.h"

#include "app/singleton_ptr.h"

namespace Effect {

Manager* Manager::GetInstance()
{
    return System::SingletonPtr<Manager>::GetInstance();
}

}  // namespace Effect
