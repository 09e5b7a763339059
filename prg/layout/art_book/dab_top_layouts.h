// The art book's top screens: the guide caption (kind 153), the package
// shelf (154) and a chapter's cover (155).
#pragma once

#include "layout/art_book/dab_caption_layout.h"
#include "layout/art_book/dab_chapter_top_layout.h"
#include "layout/art_book/dab_top_layout.h"
