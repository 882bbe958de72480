#pragma once
// Stand-in for the window host, until it lands: a window list whose windows are plain records,
// the main window's creation (which reloads "Settings.json", as the real one does), the font
// atlas calls and the window flight loops.

#include <memory>
#include <vector>

class CireluWidget {
public:
    explicit CireluWidget(void* id) : id_(id) {}
    void* windowId() const { return id_; }
    bool isVisible() const { return visible_; }
    void setVisible(bool visible) { visible_ = visible; }

private:
    void* id_;
    bool visible_ = true;
};

extern std::vector<std::shared_ptr<CireluWidget>> windowList;
extern void* mainWindowId;

void createMainWindow(int decoration, int layer);
void computeWindowRect(int& left, int& top, int& right, int& bottom);
void createFontAtlas();
void releaseFontAtlas();
// Save when ready, empty the list, rebuild the atlas, create the main window, load when ready.
void recreateMainWindow();
// The window of windowList that mainWindowId names, or null.
CireluWidget* findMainWindow();

float uiScaleFlightLoop(float, float, int, void*);
float windowSizeFlightLoop(float, float, int, void*);
float windowVisibleFlightLoop(float, float, int, void*);
float screenChangeFlightLoop(float, float, int, void*);
