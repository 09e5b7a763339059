#include "qmgl/movie/movie_player.h"

namespace qmgl {

CMoviePlayer* CreateMoviePlayer(CGraphicsDevice* /*graphicsDevice*/,
                                qmsl::CQmslEngine* /*soundOutput*/, const MoviePlayerDesc* desc,
                                IMemoryAllocator* /*allocator*/)
{
    const int32_t kind = desc != nullptr ? desc->kind : kMoviePlayerDirectShow;
    if (kind != kMoviePlayerDirectShow && kind != kMoviePlayerMediaFoundation)
        return nullptr;
    // No player kind is built on this platform yet.
    return nullptr;
}

}  // namespace qmgl
