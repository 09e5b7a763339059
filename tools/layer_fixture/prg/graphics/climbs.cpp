// Graphics reaching into the movies and the characters above it: refused.
#include "character/character_manager.h"
#include "graphics/renderer.h"
#include "movie/movie_manager.h"
#include "system/memory/arenas.h"
