#include "qmgl/movie/media_foundation_movie_player.h"
#include "qmgl/movie/movie_player.h"

namespace qmgl {

CMoviePlayer* CreateMoviePlayer(CGraphicsDevice* graphicsDevice, qmsl::CQmslEngine* soundOutput,
                                const MoviePlayerDesc* desc, IMemoryAllocator* allocator)
{
    const int32_t kind = desc != nullptr ? desc->kind : kMoviePlayerDirectShow;
    if (kind == kMoviePlayerMediaFoundation)
        return CreateMediaFoundationMoviePlayer(graphicsDevice, soundOutput, desc, allocator);
    // The DirectShow kind is not built on this platform: its players are
    // never made.
    return nullptr;
}

}  // namespace qmgl
