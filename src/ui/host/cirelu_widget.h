#pragma once
// CireluWidget: the plug-in's window. It is created at the default rectangle, self-decorated and
// fixed to that size, shown at once, and carries its own flight loop that applies a positioning
// mode (in the simulator, popped out, in VR) chosen in the window.

#include "ui/host/img_window.h"

#include "XPLMProcessing.h"

class CireluWidget : public ImgWindow {
public:
    CireluWidget(int left, int top, int right, int bottom, int decoration, int layer);
    ~CireluWidget() override;

    // The mode to apply at the next run of the positioning loop: -1 none, 0 free, 4 popped out,
    // 5 VR. The window writes it and then schedules positioningLoopId (interval -1, relative).
    int pendingPositioningMode = -1;
    XPLMFlightLoopID positioningLoopId = nullptr;

protected:
    // Runs the installed contents (see setWindowContents) every frame.
    void drawContents() override;
};

// What every CireluWidget shows: the settings window installs its drawing here, through the
// plug-in's start-up wiring, so the window host knows nothing of the pages it hosts. Called each
// frame between the GUI frame's begin and end with the window's context current; null draws an
// empty window.
using WindowContents = void (*)(CireluWidget& window);
void setWindowContents(WindowContents contents);

// The widget's own flight loop (reference value: the widget): saves the settings, applies the
// pending positioning mode and returns 0. Mode 0 keeps the window's size and puts its top-left
// corner at the default rectangle's.
float positioningFlightLoop(float elapsedSinceLastCall, float elapsedSinceLastLoop, int counter,
                            void* refcon);
