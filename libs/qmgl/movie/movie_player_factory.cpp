#include "qmgl/movie/direct_show_movie_player.h"
#include "qmgl/movie/media_foundation_movie_player.h"
#include "qmgl/movie/movie_player.h"

namespace qmgl {

CMoviePlayer* CreateMoviePlayer(CGraphicsDevice* graphicsDevice, qmsl::CQmslEngine* soundOutput,
                                const MoviePlayerDesc* desc, IMemoryAllocator* allocator)
{
    const int32_t kind = desc != nullptr ? desc->kind : kMoviePlayerDirectShow;
    if (kind == kMoviePlayerMediaFoundation)
        return CreateMediaFoundationMoviePlayer(graphicsDevice, soundOutput, desc, allocator);
    if (kind == kMoviePlayerDirectShow)
        return CreateDirectShowMoviePlayer(graphicsDevice, soundOutput, desc, allocator);
    return nullptr;
}

}  // namespace qmgl
