// The three classes of every menu screen X:
//   Menu::Menu<X>     its list model, derived from Menu::MenuBase;
//   Menu::Handler<X>  the callbacks through which the list model reports
//                     its cursor events to the owning state;
//   Menu::State<X>    its state, derived from Menu::MenuStateBase (first)
//                     and Menu::Handler<X> (second); it owns its Menu<X>,
//                     hands itself to it as the handler, calls Reset in
//                     Enter, the menu's Update each frame while no
//                     transition is pending, and Clear in Exit.
// Each screen specialises the three for its own tag type X.
#pragma once

#include "menu/menu_base.h"
#include "menu/menu_state_base.h"

namespace Menu {

template <class X>
class Handler;
template <class X>
class Menu;
template <class X>
class State;

}  // namespace Menu
