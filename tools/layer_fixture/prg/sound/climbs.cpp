// Sound stands on system alone, not on graphics beside it nor on the movies
// above it: both refused.
#include "graphics/renderer.h"
#include "movie/movie_manager.h"
#include "sound/se/se_manager.h"
#include "system/memory/arenas.h"
