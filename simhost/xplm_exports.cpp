// Every XPLM function in one table, referenced by reset(), so that a program linking
// simhost_core keeps them all and a plug-in it loads finds them. A module that implements more
// of the API adds its functions here.

#include "hooks.h"

#include "XPLMDataAccess.h"
#include "XPLMDisplay.h"
#include "XPLMGraphics.h"
#include "XPLMMenus.h"
#include "XPLMNavigation.h"
#include "XPLMPlugin.h"
#include "XPLMProcessing.h"
#include "XPLMUtilities.h"

namespace simhost {

// Returns a function-local static array of the XPLM functions' addresses, in alphabetical order,
// with a null pointer after the last one. Taking each address makes the program refer to the
// function, so a linker keeps it even when the host itself never calls it. reset() calls this
// function once and discards the result.
const void* const* xplmExportTable() {
    // The array is built at most once and lives until the program ends. Its entries are const
    // pointers to const void, so neither the table nor what it points at can be written through
    // the returned pointer.
    static const void* const table[] = {
        reinterpret_cast<const void*>(&XPLMAppendMenuItem),
        reinterpret_cast<const void*>(&XPLMAppendMenuItemWithCommand),
        reinterpret_cast<const void*>(&XPLMAppendMenuSeparator),
        reinterpret_cast<const void*>(&XPLMBindTexture2d),
        reinterpret_cast<const void*>(&XPLMCanWriteDataRef),
        reinterpret_cast<const void*>(&XPLMCheckMenuItem),
        reinterpret_cast<const void*>(&XPLMCheckMenuItemState),
        reinterpret_cast<const void*>(&XPLMClearAllMenuItems),
        reinterpret_cast<const void*>(&XPLMCommandBegin),
        reinterpret_cast<const void*>(&XPLMCommandEnd),
        reinterpret_cast<const void*>(&XPLMCommandOnce),
        reinterpret_cast<const void*>(&XPLMCreateCommand),
        reinterpret_cast<const void*>(&XPLMCreateFlightLoop),
        reinterpret_cast<const void*>(&XPLMCreateMenu),
        reinterpret_cast<const void*>(&XPLMCreateWindowEx),
        reinterpret_cast<const void*>(&XPLMDebugString),
        reinterpret_cast<const void*>(&XPLMDestroyFlightLoop),
        reinterpret_cast<const void*>(&XPLMDestroyMenu),
        reinterpret_cast<const void*>(&XPLMDestroyWindow),
        reinterpret_cast<const void*>(&XPLMEnableFeature),
        reinterpret_cast<const void*>(&XPLMEnableMenuItem),
        reinterpret_cast<const void*>(&XPLMFindAircraftMenu),
        reinterpret_cast<const void*>(&XPLMFindCommand),
        reinterpret_cast<const void*>(&XPLMFindDataRef),
        reinterpret_cast<const void*>(&XPLMFindFirstNavAidOfType),
        reinterpret_cast<const void*>(&XPLMFindLastNavAidOfType),
        reinterpret_cast<const void*>(&XPLMFindNavAid),
        reinterpret_cast<const void*>(&XPLMFindPluginsMenu),
        reinterpret_cast<const void*>(&XPLMGenerateTextureNumbers),
        reinterpret_cast<const void*>(&XPLMGetCycleNumber),
        reinterpret_cast<const void*>(&XPLMGetDataRefTypes),
        reinterpret_cast<const void*>(&XPLMGetDatab),
        reinterpret_cast<const void*>(&XPLMGetDatad),
        reinterpret_cast<const void*>(&XPLMGetDataf),
        reinterpret_cast<const void*>(&XPLMGetDatai),
        reinterpret_cast<const void*>(&XPLMGetDatavf),
        reinterpret_cast<const void*>(&XPLMGetDatavi),
        reinterpret_cast<const void*>(&XPLMGetDirectorySeparator),
        reinterpret_cast<const void*>(&XPLMGetElapsedTime),
        reinterpret_cast<const void*>(&XPLMGetFirstNavAid),
        reinterpret_cast<const void*>(&XPLMGetMyID),
        reinterpret_cast<const void*>(&XPLMGetNavAidInfo),
        reinterpret_cast<const void*>(&XPLMGetNextNavAid),
        reinterpret_cast<const void*>(&XPLMGetScreenBoundsGlobal),
        reinterpret_cast<const void*>(&XPLMGetScreenSize),
        reinterpret_cast<const void*>(&XPLMGetSystemPath),
        reinterpret_cast<const void*>(&XPLMGetWindowGeometry),
        reinterpret_cast<const void*>(&XPLMGetWindowGeometryOS),
        reinterpret_cast<const void*>(&XPLMGetWindowGeometryVR),
        reinterpret_cast<const void*>(&XPLMGetWindowIsVisible),
        reinterpret_cast<const void*>(&XPLMHasFeature),
        reinterpret_cast<const void*>(&XPLMHasKeyboardFocus),
        reinterpret_cast<const void*>(&XPLMIsDataRefGood),
        reinterpret_cast<const void*>(&XPLMIsFeatureEnabled),
        reinterpret_cast<const void*>(&XPLMLocalToWorld),
        reinterpret_cast<const void*>(&XPLMRegisterCommandHandler),
        reinterpret_cast<const void*>(&XPLMRegisterDataAccessor),
        reinterpret_cast<const void*>(&XPLMRegisterFlightLoopCallback),
        reinterpret_cast<const void*>(&XPLMRemoveMenuItem),
        reinterpret_cast<const void*>(&XPLMScheduleFlightLoop),
        reinterpret_cast<const void*>(&XPLMSetDatab),
        reinterpret_cast<const void*>(&XPLMSetDatad),
        reinterpret_cast<const void*>(&XPLMSetDataf),
        reinterpret_cast<const void*>(&XPLMSetDatai),
        reinterpret_cast<const void*>(&XPLMSetDatavf),
        reinterpret_cast<const void*>(&XPLMSetDatavi),
        reinterpret_cast<const void*>(&XPLMSetFlightLoopCallbackInterval),
        reinterpret_cast<const void*>(&XPLMSetGraphicsState),
        reinterpret_cast<const void*>(&XPLMSetMenuItemName),
        reinterpret_cast<const void*>(&XPLMSetWindowGeometry),
        reinterpret_cast<const void*>(&XPLMSetWindowIsVisible),
        reinterpret_cast<const void*>(&XPLMSetWindowPositioningMode),
        reinterpret_cast<const void*>(&XPLMSetWindowResizingLimits),
        reinterpret_cast<const void*>(&XPLMSetWindowTitle),
        reinterpret_cast<const void*>(&XPLMTakeKeyboardFocus),
        reinterpret_cast<const void*>(&XPLMUnregisterCommandHandler),
        reinterpret_cast<const void*>(&XPLMUnregisterDataAccessor),
        reinterpret_cast<const void*>(&XPLMUnregisterFlightLoopCallback),
        reinterpret_cast<const void*>(&XPLMWindowIsInVR),
        reinterpret_cast<const void*>(&XPLMWindowIsPoppedOut),
        reinterpret_cast<const void*>(&XPLMWorldToLocal),
        nullptr};
    // The returned pointer is to the first entry. A caller finds the end by scanning to the null
    // pointer, since no count is returned.
    return table;
}

} // namespace simhost
