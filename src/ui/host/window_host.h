#pragma once
// What other subsystems may use of the window host: the window classes (ImgWindow, ImgFontAtlas,
// CireluWidget), the window list and shared atlas, the main window's creation, rectangle and id,
// the screen watcher's state and flight loops, the GUI style and the colour themes.

#include "ui/host/cirelu_widget.h"
#include "ui/host/gui_style.h"
#include "ui/host/img_font_atlas.h"
#include "ui/host/img_window.h"
#include "ui/host/main_window.h"
#include "ui/host/screen_watch.h"
