#pragma once
// What other subsystems may use of the window host: the window classes (ImgWindow, ImgFontAtlas,
// CireluWidget) with the contents hook, the window list and the main window's creation and id,
// the shared atlas, the default rectangle with the screen metrics, the screen watcher's flight
// loops, the GUI style and the colour themes.

#include "ui/host/cirelu_widget.h"
#include "ui/host/gui_style.h"
#include "ui/host/img_font_atlas.h"
#include "ui/host/img_window.h"
#include "ui/host/main_window.h"
#include "ui/host/screen_watch.h"
#include "ui/host/shared_font_atlas.h"
#include "ui/host/window_rect.h"
