/*
 * Registers the plug-in's own float datarefs. Each is backed by a heap float whose address serves
 * as the accessors' refcon, and every registration is kept in one list so that
 * unregisterOwnDatarefs can undo them all.
 */
#include "simdata/own_datarefs.h"

#include "simdata/dataref_handles.h"

#include <memory>
#include <new>
#include <vector>

namespace {

struct OwnFloatDataref {
    XPLMDataRef handle;
    // A separate allocation keeps the float's address fixed when the vector grows, since the
    // simulator holds that address as refcon.
    std::unique_ptr<float> value;
};

std::vector<OwnFloatDataref>& ownFloatDatarefs() {
    static std::vector<OwnFloatDataref> all;
    return all;
}

} // namespace

float floatDatarefGetter(void* refcon) {
    // A null refcon reads as 0.0, and the setter ignores it.
    return refcon != nullptr ? *static_cast<float*>(refcon) : 0.0f;
}

void floatDatarefSetter(void* refcon, float value) {
    if (refcon != nullptr) {
        *static_cast<float*>(refcon) = value;
    }
}

XPLMDataRef registerFloatDataref(const char* name, float initialValue) {
    try {
        auto value = std::make_unique<float>(initialValue);
        auto& all = ownFloatDatarefs();
        all.reserve(all.size() + 1); // no throw once the dataref is registered
        XPLMDataRef handle =
            XPLMRegisterDataAccessor(name, xplmType_Float, 1, nullptr, nullptr, floatDatarefGetter,
                                     floatDatarefSetter, nullptr, nullptr, nullptr, nullptr,
                                     nullptr, nullptr, nullptr, nullptr, value.get(), value.get());
        // When the name is refused, value is freed at the end of scope and nothing is listed for
        // unregistering.
        if (handle != nullptr) {
            all.push_back({handle, std::move(value)});
        }
        return handle;
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
}

void registerTimerDataref() {
    if (datarefHandles.timer == nullptr) {
        datarefHandles.timer = registerFloatDataref(timerDatarefName, 0.0f);
    }
}

void unregisterOwnDatarefs() {
    auto& all = ownFloatDatarefs();
    for (const OwnFloatDataref& own : all) {
        XPLMUnregisterDataAccessor(own.handle);
    }
    // Each backing float is freed only here, after its accessor has been unregistered above.
    all.clear();
    datarefHandles.timer = nullptr;
    datarefHandles.clm = nullptr;
    datarefHandles.runningTime = nullptr;
    datarefHandles.stoppingTime = nullptr;
}
