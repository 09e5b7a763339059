// The art book's art work screens: Layout::DABArtWorkBaseLayout (kind 156,
// the frame with its page arrows), Layout::DABArtWorkImageLayout (157) and
// Layout::DABArtWorkCharacterLayout (158, the page windows),
// Layout::DABArtWorkZoomLayout (159, the enlarged view) and
// Layout::DABArtWorkCaptionLayout (163, the caption window of an entry).
// The menus' names for their operations are in dab_layout_aliases.h.
#pragma once

#include "layout/art_book/dab_art_work_base_layout.h"
#include "layout/art_book/dab_art_work_caption_layout.h"
#include "layout/art_book/dab_art_work_window_layouts.h"
#include "layout/art_book/dab_art_work_zoom_layout.h"
