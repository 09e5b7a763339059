// Animation::AnimationPackData: the pack record of a character's animation
// pack (".anmpk"), built over the loaded image. This build keeps the image
// as the pack's data; the record's motion and parameter rows come with the
// animation layer, which then specialises the parse step here.
#pragma once
#include "system/file_data_resource.h"

namespace Animation {
class AnimationPackData;
}

namespace System {

template <>
inline void FileDataResource<Animation::AnimationPackData>::ParseProduct()
{
}
template <>
inline void FileDataResource<Animation::AnimationPackData>::DestroyProduct()
{
}

}  // namespace System
