// Data access: the catalogue's datarefs, plug-ins' own datarefs, and the read and write counters.

#include "host_state.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstring>
#include <stdexcept>

namespace simhost {

namespace {

// Records outlive every world, so that a handle a plug-in cached never dangles.
std::unordered_map<std::string, std::unique_ptr<Dataref>>& records() {
    // Each record sits in its own heap block behind a unique_ptr, so rehashing the map never moves
    // a Dataref. The raw pointer handed to a plug-in as its handle stays valid for as long as the
    // process runs.
    static std::unordered_map<std::string, std::unique_ptr<Dataref>> all;
    return all;
}

// Looks the name up and creates a record only the first time. The new record carries the magic and
// the name; an existing record comes back unchanged, published or not.
Dataref& recordFor(const std::string& name) {
    auto& slot = records()[name];
    if (!slot) {
        slot = std::make_unique<Dataref>();
        slot->magic = datarefMagic;
        slot->name = name;
    }
    return *slot;
}

// Turns a plug-in's handle back into a record by checking the magic field. A null handle or one
// whose magic does not match yields nullptr, and every SDK entry point then treats the handle as
// unknown.
Dataref* record(XPLMDataRef handle) {
    auto* ref = static_cast<Dataref*>(handle);
    return ref && ref->magic == datarefMagic ? ref : nullptr;
}

// A catalogue record (no accessor) is good whenever it is published. A plug-in's own dataref also
// needs its owning plug-in to be enabled, so disabling a plug-in makes its datarefs read as not
// good without unpublishing them.
bool isGood(const Dataref& ref) {
    return ref.published && (!ref.accessor || pluginEnabled(ref.owner));
}

// Either array bit set means the length has to be asked for, not assumed to be one.
constexpr int arrayTypes = xplmType_FloatArray | xplmType_IntArray;

// Converts with NaN mapped to 0 and saturation at the int limits. Otherwise it truncates toward
// zero: 3e9 gives INT_MAX and -2.7 gives -2.
int toInt(double value) {
    if (std::isnan(value)) {
        return 0;
    }
    if (value >= static_cast<double>(INT_MAX)) {
        return INT_MAX;
    }
    if (value <= static_cast<double>(INT_MIN)) {
        return INT_MIN;
    }
    return static_cast<int>(value);
}

// Runs after a plug-in's write has been applied. It bumps the counter, stamps the frame, copies
// the values into the write log only while logging is on, then fires the record's onWrite hook. A
// null values pointer with a count of 0 logs an empty value list.
void noteWrite(Dataref& ref, int offset, const double* values, int count) {
    ++ref.writes;
    ref.lastWriteFrame = world().frame;
    if (world().writeLogEnabled) {
        world().writeLog.push_back(
            {world().frame, ref.name, offset, std::vector<double>(values, values + count)});
    }
    if (ref.onWrite) {
        ref.onWrite();
    }
}

// A write a plug-in makes through the API; false when the simulator ignores it.
bool acceptsWrite(Dataref& ref, int typeBit) {
    // Checks run in this order: good, writable, declared type. For example, XPLMSetDataf on a
    // dataref declared only as Int is counted as ignored and changes nothing.
    if (!isGood(ref) || !ref.writable || !(ref.types & typeBit)) {
        ++ref.ignoredWrites;
        return false;
    }
    return true;
}

// Copies from the stored values and clamps to the declared length, returning how many were copied.
// With length 8, offset 6 and max 5, two values are copied; an offset at or past the length copies
// none.
template <typename T> int readArray(Dataref& ref, T* out, int offset, int max) {
    if (offset < 0 || max <= 0 || offset >= ref.length) {
        return 0;
    }
    const int count = std::min(max, ref.length - offset);
    for (int i = 0; i < count; ++i) {
        out[i] = static_cast<T>(ref.values[offset + i]);
    }
    return count;
}

// Applies the same clamping as readArray. Each element goes through storeValue, so the dataref's
// declared type decides the rounding: float precision or int truncation.
template <typename T> int writeArray(Dataref& ref, const T* in, int offset, int count) {
    if (offset < 0 || count <= 0 || offset >= ref.length || !in) {
        return 0;
    }
    const int n = std::min(count, ref.length - offset);
    for (int i = 0; i < n; ++i) {
        storeValue(ref, offset + i, static_cast<double>(in[i]));
    }
    return n;
}

// Used by the host-side functions, so an unknown name and an unpublished one fail the same way.
Dataref& publishedOrThrow(const std::string& name) {
    Dataref* ref = findRecord(name);
    if (!ref) {
        throw std::invalid_argument("no dataref " + name);
    }
    return *ref;
}

// A catalogue dataref reports its declared length. For a plug-in's own dataref, the array getter
// is called with a null buffer, which under the SDK convention returns the element count. The
// float getter is preferred, and the result is 0 when neither array getter exists.
int hostLength(Dataref& ref) {
    if (!ref.accessor) {
        return ref.length;
    }
    int n = 0;
    if ((ref.types & xplmType_FloatArray) && ref.getFloatArray) {
        callPlugin(ref.owner, "a dataref getter",
                   [&] { n = ref.getFloatArray(ref.readRefcon, nullptr, 0, 0); });
    } else if ((ref.types & xplmType_IntArray) && ref.getIntArray) {
        callPlugin(ref.owner, "a dataref getter",
                   [&] { n = ref.getIntArray(ref.readRefcon, nullptr, 0, 0); });
    }
    return n;
}

} // namespace

// Unpublished records stay in the map so that handles remain valid, but lookups by name hide them.
Dataref* findRecord(const std::string& name) {
    auto it = records().find(name);
    return it != records().end() && it->second->published ? it->second.get() : nullptr;
}

Dataref* catalogueRef(const char* name) {
    Dataref* ref = findRecord(name);
    if (!ref) {
        // The model still needs somewhere to keep the value of a dataref a test removed.
        ref = &recordFor(name);
        // Only a record that has never held a value gets its single zero slot. One that was
        // removed keeps its last values, so the model's reads and writes at index 0 still land
        // somewhere.
        if (ref->values.empty()) {
            ref->values.assign(1, 0.0);
        }
    }
    return ref;
}

// The stored double is rounded to the most precise declared type, checked as Double, then Float,
// then Int. Types Float|Double keep 2.9 exactly; a type of Int alone stores 2.0. The index is not
// checked here, so callers must keep it within values.
void storeValue(Dataref& ref, int index, double value) {
    double& slot = ref.values[static_cast<std::size_t>(index)];
    if (ref.types & xplmType_Double) {
        slot = value;
    } else if (ref.types & (xplmType_Float | xplmType_FloatArray)) {
        slot = static_cast<double>(static_cast<float>(value));
    } else if (ref.types & (xplmType_Int | xplmType_IntArray)) {
        slot = static_cast<double>(toInt(value));
    } else {
        slot = value;
    }
}

double modelGet(const Dataref* ref, int index) {
    return ref->values[index];
}

// Model writes are dropped while the host has pinned the record, and when the index is past the
// stored values.
void modelSet(Dataref* ref, double value, int index) {
    if (!ref->pinned && index < static_cast<int>(ref->values.size())) {
        storeValue(*ref, index, value);
    }
}

// Every existing record is reset in place rather than erased, so handles that plug-ins cached keep
// pointing at a live object. The name is moved out before the reset and moved back afterwards,
// because the fresh Dataref would otherwise blank it.
void resetDatarefs(const std::vector<CatalogueEntry>& catalogue) {
    for (auto& entry : records()) {
        Dataref& ref = *entry.second;
        std::string name = std::move(ref.name);
        ref = Dataref();
        ref.magic = datarefMagic;
        ref.name = std::move(name);
    }
    for (const auto& entry : catalogue) {
        Dataref& ref = recordFor(entry.name);
        ref.types = entry.types;
        ref.writable = entry.writable;
        ref.length = entry.length;
        ref.published = true;
        ref.fromCatalogue = true;
        // At least one slot is kept even for a scalar whose length is 0, so index 0 is always
        // valid.
        ref.values.assign(static_cast<std::size_t>(std::max(1, entry.length)), 0.0);
        for (std::size_t i = 0; i < ref.values.size(); ++i) {
            // A single default fills every slot: length 3 with defaults {5} gives 5, 5, 5.
            // Otherwise slot i takes defaults[i], so the list must be at least as long as the
            // slots.
            storeValue(ref, static_cast<int>(i),
                       entry.defaults.size() == 1 ? entry.defaults[0] : entry.defaults[i]);
        }
    }
}

// Copies the current values of the plug-in's published datarefs into lastKnown through their
// getters. touchedDatarefsJson can then still report them once the plug-in's datarefs are
// unpublished.
void snapshotOwnDatarefs(XPLMPluginID id) {
    for (auto& entry : records()) {
        Dataref& ref = *entry.second;
        if (ref.accessor && ref.owner == id && ref.published) {
            ref.lastKnown.clear();
            // An array asks its getter for the length and takes at least one element. The loop
            // below stops at 4096 elements, and each element costs one getter call.
            const int n = std::max(1, ref.types & arrayTypes ? hostLength(ref) : 1);
            for (int i = 0; i < n && i < 4096; ++i) {
                ref.lastKnown.push_back(readForHost(ref, i));
            }
        }
    }
}

// Collects names still flagged as this plug-in's own datarefs. They are sorted because the
// unordered map's iteration order is arbitrary.
std::vector<std::string> datarefsLeftBy(XPLMPluginID id) {
    std::vector<std::string> names;
    for (auto& entry : records()) {
        if (entry.second->accessor && entry.second->owner == id) {
            names.push_back(entry.first);
        }
    }
    std::sort(names.begin(), names.end());
    return names;
}

// Clearing accessor makes later host reads fall back to the stored values instead of calling into
// the plug-in.
void releaseDatarefsOf(XPLMPluginID id) {
    for (auto& entry : records()) {
        Dataref& ref = *entry.second;
        if (ref.accessor && ref.owner == id) {
            ref.published = false;
            ref.accessor = false;
        }
    }
}

// Host reads never touch the read counters. A catalogue dataref returns its stored value, throwing
// when the index is out of range. A plug-in's own dataref returns 0 when it is not good; otherwise
// the first getter that matches its types is called, in the order Double, Float, Int, FloatArray,
// IntArray.
double readForHost(Dataref& ref, int index) {
    if (!ref.accessor) {
        if (index < 0 || index >= static_cast<int>(ref.values.size())) {
            throw std::invalid_argument("index out of range for " + ref.name);
        }
        return ref.values[index];
    }
    if (!isGood(ref)) {
        return 0;
    }
    double value = 0;
    callPlugin(ref.owner, "a dataref getter", [&] {
        if ((ref.types & xplmType_Double) && ref.getDouble) {
            value = ref.getDouble(ref.readRefcon);
        } else if ((ref.types & xplmType_Float) && ref.getFloat) {
            value = ref.getFloat(ref.readRefcon);
        } else if ((ref.types & xplmType_Int) && ref.getInt) {
            value = ref.getInt(ref.readRefcon);
        } else if ((ref.types & xplmType_FloatArray) && ref.getFloatArray) {
            float v = 0;
            // Scalar getters ignore the index. An array getter that does not deliver exactly one
            // element leaves the value at 0.
            if (ref.getFloatArray(ref.readRefcon, &v, index, 1) == 1) {
                value = v;
            }
        } else if ((ref.types & xplmType_IntArray) && ref.getIntArray) {
            int v = 0;
            if (ref.getIntArray(ref.readRefcon, &v, index, 1) == 1) {
                value = v;
            }
        }
    });
    return value;
}

// ---- Host side ----

bool hasDataref(const std::string& name) {
    return findRecord(name) != nullptr;
}

// Throws for an unknown or unpublished name, and for a catalogue index out of range.
double getValue(const std::string& name, int index) {
    return readForHost(publishedOrThrow(name), index);
}

std::vector<double> getArray(const std::string& name) {
    Dataref& ref = publishedOrThrow(name);
    std::vector<double> values;
    // A scalar gives one value. A catalogue array with length 0 gives an empty vector.
    const int n = ref.types & arrayTypes ? hostLength(ref) : 1;
    for (int i = 0; i < n; ++i) {
        values.push_back(readForHost(ref, i));
    }
    return values;
}

// Host writes skip acceptsWrite, so the writable flag is not checked and no counter or log entry
// is made. For a plug-in's own dataref, each element is a separate setter call; a scalar setter
// receives each value in turn, so the last one wins, and no range check is done.
void setArray(const std::string& name, const std::vector<double>& values, int offset) {
    Dataref& ref = publishedOrThrow(name);
    if (ref.accessor) {
        for (std::size_t i = 0; i < values.size(); ++i) {
            const int index = offset + static_cast<int>(i);
            callPlugin(ref.owner, "a dataref setter", [&] {
                if ((ref.types & xplmType_Double) && ref.setDouble) {
                    ref.setDouble(ref.writeRefcon, values[i]);
                } else if ((ref.types & xplmType_Float) && ref.setFloat) {
                    ref.setFloat(ref.writeRefcon, static_cast<float>(values[i]));
                } else if ((ref.types & xplmType_Int) && ref.setInt) {
                    ref.setInt(ref.writeRefcon, toInt(values[i]));
                } else if ((ref.types & xplmType_FloatArray) && ref.setFloatArray) {
                    float v = static_cast<float>(values[i]);
                    ref.setFloatArray(ref.writeRefcon, &v, index, 1);
                } else if ((ref.types & xplmType_IntArray) && ref.setIntArray) {
                    int v = toInt(values[i]);
                    ref.setIntArray(ref.writeRefcon, &v, index, 1);
                }
            });
        }
        return;
    }
    // The negative offset is rejected first, so the sum can be compared as an unsigned size.
    // Writing 1 value at offset 3 into 4 slots passes (4 ≤ 4); 2 values there throw.
    if (offset < 0 || offset + values.size() > ref.values.size()) {
        throw std::invalid_argument("index out of range for " + name);
    }
    for (std::size_t i = 0; i < values.size(); ++i) {
        storeValue(ref, offset + static_cast<int>(i), values[i]);
    }
    // Pinning a derived record stops modelSet from overwriting the value the host just set.
    if (ref.derived) {
        ref.pinned = true;
    }
    // The hook fires once per call, and only on the catalogue path.
    if (ref.onWrite) {
        ref.onWrite();
    }
}

void setValue(const std::string& name, double value, int index) {
    setArray(name, {value}, index);
}

// Unpublished records are searched too, so counters from before a removal can still be read; a
// name never seen gives zeroed counters.
DatarefCounters counters(const std::string& name) {
    auto it = records().find(name);
    if (it == records().end()) {
        return {};
    }
    const Dataref& ref = *it->second;
    return {ref.reads, ref.writes, ref.ignoredWrites, ref.found};
}

// The counters and the found flag are reset on every record; the write log and lastWriteFrame are
// left alone.
void clearCounters() {
    for (auto& entry : records()) {
        entry.second->reads = entry.second->writes = entry.second->ignoredWrites = 0;
        entry.second->found = false;
    }
}

// Creates the record if it does not exist. A negative length becomes 0. The resize keeps the
// values already stored and zero-fills any new slots.
void redefineDataref(const std::string& name, int types, bool writable, int length) {
    Dataref& ref = recordFor(name);
    if (ref.accessor) {
        throw std::invalid_argument(name + " is a plug-in's own dataref");
    }
    ref.types = types;
    ref.writable = writable;
    ref.length = std::max(0, length);
    ref.values.resize(static_cast<std::size_t>(std::max(1, ref.length)), 0.0);
    ref.published = true;
}

// An unknown or already unpublished name is ignored. The record itself stays, so cached handles
// now report not good and find fails.
void removeDataref(const std::string& name) {
    if (Dataref* ref = findRecord(name)) {
        if (ref->accessor) {
            throw std::invalid_argument(name + " is a plug-in's own dataref");
        }
        ref->published = false;
    }
}

// Names are added on registration and never removed by unregistering, so this lists every name
// registered in this world, in registration order.
std::vector<std::string> ownDatarefs() {
    return world().ownDatarefNames;
}

// Turning the log off also discards what it holds.
void enableWriteLog(bool on) {
    world().writeLogEnabled = on;
    if (!on) {
        world().writeLog.clear();
    }
}

std::vector<DatarefWrite> writeLog() {
    std::vector<DatarefWrite> out;
    for (const auto& w : world().writeLog) {
        out.push_back({w.frame, w.name, w.offset, w.values});
    }
    return out;
}

// A record is reported when it was found, read, written or refused, even if it is now unpublished.
// The result is sorted by name so that the JSON output is stable.
nlohmann::json touchedDatarefsJson() {
    std::vector<const Dataref*> touched;
    for (auto& entry : records()) {
        const Dataref& ref = *entry.second;
        if (ref.found || ref.reads || ref.writes || ref.ignoredWrites) {
            touched.push_back(&ref);
        }
    }
    std::sort(touched.begin(), touched.end(),
              [](const Dataref* a, const Dataref* b) { return a->name < b->name; });
    nlohmann::json out = nlohmann::json::object();
    for (const Dataref* ref : touched) {
        std::vector<double> values;
        // A live plug-in dataref is read through its getters, which calls into the plug-in; the
        // const_cast exists only because readForHost takes a non-const record. Otherwise the
        // snapshot taken at unregistering is used, and failing that the stored values.
        if (ref->accessor && ref->published) {
            Dataref& live = *const_cast<Dataref*>(ref);
            const int n = ref->types & arrayTypes ? hostLength(live) : 1;
            for (int i = 0; i < n && i < 4096; ++i) {
                values.push_back(readForHost(live, i));
            }
        } else if (!ref->lastKnown.empty()) {
            values = ref->lastKnown;
        } else {
            values = ref->values;
        }
        // Values are written as integers only when the dataref is int-typed and carries no float
        // or double bit.
        const bool integer =
            (ref->types & (xplmType_Int | xplmType_IntArray)) &&
            !(ref->types & (xplmType_Float | xplmType_Double | xplmType_FloatArray));
        // JSON has no NaN or infinity, so these become null; integer values are truncated toward
        // zero.
        auto number = [&](double v) -> nlohmann::json {
            if (!std::isfinite(v)) {
                return nullptr;
            }
            return integer ? nlohmann::json(static_cast<long long>(v)) : nlohmann::json(v);
        };
        nlohmann::json value;
        if (ref->types & arrayTypes) {
            value = nlohmann::json::array();
            for (double v : values) {
                value.push_back(number(v));
            }
        } else {
            value = values.empty() ? nlohmann::json(nullptr) : number(values[0]);
        }
        nlohmann::json item = {{"value", value}, {"reads", ref->reads}, {"writes", ref->writes}};
        // The key is present only when some write was refused.
        if (ref->ignoredWrites) {
            item["ignored_writes"] = ref->ignoredWrites;
        }
        out[ref->name] = std::move(item);
    }
    return out;
}

} // namespace simhost

// ---- The SDK's data access ----

using namespace simhost;

// The returned handle is the record's own address. Off the main thread, a null name or an
// unpublished name all give null; a successful find sets the found flag reported by counters.
XPLM_API XPLMDataRef XPLMFindDataRef(const char* inDataRefName) {
    if (!onMainThread("XPLMFindDataRef") || !inDataRefName) {
        return nullptr;
    }
    Dataref* ref = findRecord(inDataRefName);
    if (ref) {
        ref->found = true;
    }
    return ref;
}

// Checks goodness and the writable flag but not the type, so a writable dataref reports 1 even for
// a setter it lacks.
XPLM_API int XPLMCanWriteDataRef(XPLMDataRef inDataRef) {
    if (!onMainThread("XPLMCanWriteDataRef")) {
        return 0;
    }
    Dataref* ref = record(inDataRef);
    return ref && isGood(*ref) && ref->writable ? 1 : 0;
}

XPLM_API int XPLMIsDataRefGood(XPLMDataRef inDataRef) {
    if (!onMainThread("XPLMIsDataRefGood")) {
        return 0;
    }
    Dataref* ref = record(inDataRef);
    return ref && isGood(*ref) ? 1 : 0;
}

XPLM_API XPLMDataTypeID XPLMGetDataRefTypes(XPLMDataRef inDataRef) {
    if (!onMainThread("XPLMGetDataRefTypes")) {
        return xplmType_Unknown;
    }
    Dataref* ref = record(inDataRef);
    // Unlike isGood, this ignores whether the owner is enabled, so a disabled plug-in's dataref
    // still reports its types.
    return ref && ref->published ? ref->types : xplmType_Unknown;
}

XPLM_API int XPLMGetDatai(XPLMDataRef inDataRef) {
    Dataref* ref = onMainThread("XPLMGetDatai") ? record(inDataRef) : nullptr;
    if (!ref) {
        return 0;
    }
    // The read is counted before the goodness and type checks, so a read refused for the wrong
    // type still counts.
    ++ref->reads;
    if (!isGood(*ref) || !(ref->types & xplmType_Int)) {
        return 0;
    }
    if (ref->accessor) {
        int value = 0;
        // A plug-in's dataref without an int getter reads as 0.
        if (ref->getInt) {
            callPlugin(ref->owner, "a dataref getter",
                       [&] { value = ref->getInt(ref->readRefcon); });
        }
        return value;
    }
    // The stored double passes through toInt, so the int limits apply.
    return toInt(ref->values[0]);
}

XPLM_API float XPLMGetDataf(XPLMDataRef inDataRef) {
    Dataref* ref = onMainThread("XPLMGetDataf") ? record(inDataRef) : nullptr;
    if (!ref) {
        return 0;
    }
    ++ref->reads;
    if (!isGood(*ref) || !(ref->types & xplmType_Float)) {
        return 0;
    }
    if (ref->accessor) {
        float value = 0;
        if (ref->getFloat) {
            callPlugin(ref->owner, "a dataref getter",
                       [&] { value = ref->getFloat(ref->readRefcon); });
        }
        return value;
    }
    return static_cast<float>(ref->values[0]);
}

XPLM_API double XPLMGetDatad(XPLMDataRef inDataRef) {
    Dataref* ref = onMainThread("XPLMGetDatad") ? record(inDataRef) : nullptr;
    if (!ref) {
        return 0;
    }
    ++ref->reads;
    if (!isGood(*ref) || !(ref->types & xplmType_Double)) {
        return 0;
    }
    if (ref->accessor) {
        double value = 0;
        if (ref->getDouble) {
            callPlugin(ref->owner, "a dataref getter",
                       [&] { value = ref->getDouble(ref->readRefcon); });
        }
        return value;
    }
    return ref->values[0];
}

XPLM_API void XPLMSetDatai(XPLMDataRef inDataRef, int inValue) {
    Dataref* ref = onMainThread("XPLMSetDatai") ? record(inDataRef) : nullptr;
    // An invalid handle is not counted at all; a refused write counts as ignored in acceptsWrite.
    if (!ref || !acceptsWrite(*ref, xplmType_Int)) {
        return;
    }
    if (ref->accessor) {
        if (ref->setInt) {
            callPlugin(ref->owner, "a dataref setter",
                       [&] { ref->setInt(ref->writeRefcon, inValue); });
        }
    } else {
        // storeValue rounds to the declared type. The log below records the value the plug-in
        // passed, not the stored one.
        storeValue(*ref, 0, inValue);
    }
    const double v = inValue;
    // Counted and logged even when the plug-in's dataref has no int setter.
    noteWrite(*ref, 0, &v, 1);
}

XPLM_API void XPLMSetDataf(XPLMDataRef inDataRef, float inValue) {
    Dataref* ref = onMainThread("XPLMSetDataf") ? record(inDataRef) : nullptr;
    if (!ref || !acceptsWrite(*ref, xplmType_Float)) {
        return;
    }
    if (ref->accessor) {
        if (ref->setFloat) {
            callPlugin(ref->owner, "a dataref setter",
                       [&] { ref->setFloat(ref->writeRefcon, inValue); });
        }
    } else {
        storeValue(*ref, 0, inValue);
    }
    const double v = inValue;
    noteWrite(*ref, 0, &v, 1);
}

XPLM_API void XPLMSetDatad(XPLMDataRef inDataRef, double inValue) {
    Dataref* ref = onMainThread("XPLMSetDatad") ? record(inDataRef) : nullptr;
    if (!ref || !acceptsWrite(*ref, xplmType_Double)) {
        return;
    }
    if (ref->accessor) {
        if (ref->setDouble) {
            callPlugin(ref->owner, "a dataref setter",
                       [&] { ref->setDouble(ref->writeRefcon, inValue); });
        }
    } else {
        storeValue(*ref, 0, inValue);
    }
    // Counted and logged even when the plug-in's dataref has no double setter.
    noteWrite(*ref, 0, &inValue, 1);
}

XPLM_API int XPLMGetDatavi(XPLMDataRef inDataRef, int* outValues, int inOffset, int inMax) {
    Dataref* ref = onMainThread("XPLMGetDatavi") ? record(inDataRef) : nullptr;
    // Unlike the scalar getters, a refused array read is not counted.
    if (!ref || !isGood(*ref) || !(ref->types & xplmType_IntArray)) {
        return 0;
    }
    // A null buffer is a length query, so only reads with a buffer count.
    if (outValues) {
        ++ref->reads;
    }
    if (ref->accessor) {
        int n = 0;
        if (ref->getIntArray) {
            callPlugin(ref->owner, "a dataref getter",
                       [&] { n = ref->getIntArray(ref->readRefcon, outValues, inOffset, inMax); });
        }
        return n;
    }
    // A catalogue length query returns the declared length; otherwise the copy is clamped by
    // readArray.
    return outValues ? readArray(*ref, outValues, inOffset, inMax) : ref->length;
}

XPLM_API int XPLMGetDatavf(XPLMDataRef inDataRef, float* outValues, int inOffset, int inMax) {
    Dataref* ref = onMainThread("XPLMGetDatavf") ? record(inDataRef) : nullptr;
    if (!ref || !isGood(*ref) || !(ref->types & xplmType_FloatArray)) {
        return 0;
    }
    if (outValues) {
        ++ref->reads;
    }
    if (ref->accessor) {
        int n = 0;
        if (ref->getFloatArray) {
            callPlugin(ref->owner, "a dataref getter", [&] {
                n = ref->getFloatArray(ref->readRefcon, outValues, inOffset, inMax);
            });
        }
        return n;
    }
    return outValues ? readArray(*ref, outValues, inOffset, inMax) : ref->length;
}

XPLM_API void XPLMSetDatavi(XPLMDataRef inDataRef, int* inValues, int inoffset, int inCount) {
    Dataref* ref = onMainThread("XPLMSetDatavi") ? record(inDataRef) : nullptr;
    if (!ref || !acceptsWrite(*ref, xplmType_IntArray) || !inValues || inCount <= 0) {
        return;
    }
    if (ref->accessor) {
        if (ref->setIntArray) {
            callPlugin(ref->owner, "a dataref setter",
                       [&] { ref->setIntArray(ref->writeRefcon, inValues, inoffset, inCount); });
        }
        // For a plug-in's own dataref, all inCount values are logged whatever the setter does,
        // even when there is no setter.
        std::vector<double> v(inValues, inValues + inCount);
        noteWrite(*ref, inoffset, v.data(), inCount);
        return;
    }
    const int n = writeArray(*ref, inValues, inoffset, inCount);
    // When nothing fits, for example an offset past the length, the write is neither noted nor
    // counted as ignored.
    if (n > 0) {
        std::vector<double> v(inValues, inValues + n);
        noteWrite(*ref, inoffset, v.data(), n);
    }
}

XPLM_API void XPLMSetDatavf(XPLMDataRef inDataRef, float* inValues, int inoffset, int inCount) {
    Dataref* ref = onMainThread("XPLMSetDatavf") ? record(inDataRef) : nullptr;
    if (!ref || !acceptsWrite(*ref, xplmType_FloatArray) || !inValues || inCount <= 0) {
        return;
    }
    if (ref->accessor) {
        if (ref->setFloatArray) {
            callPlugin(ref->owner, "a dataref setter",
                       [&] { ref->setFloatArray(ref->writeRefcon, inValues, inoffset, inCount); });
        }
        std::vector<double> v(inValues, inValues + inCount);
        noteWrite(*ref, inoffset, v.data(), inCount);
        return;
    }
    const int n = writeArray(*ref, inValues, inoffset, inCount);
    if (n > 0) {
        // Up to 64 values with the log off go through a stack buffer. noteWrite copies values only
        // into the log, and the log is off here.
        double v[64];
        if (n <= 64 && !world().writeLogEnabled) {
            // The common case allocates nothing.
            for (int i = 0; i < n; ++i) {
                v[i] = inValues[i];
            }
            noteWrite(*ref, inoffset, v, n);
        } else {
            std::vector<double> all(inValues, inValues + n);
            noteWrite(*ref, inoffset, all.data(), n);
        }
    }
}

XPLM_API int XPLMGetDatab(XPLMDataRef inDataRef, void* outValue, int inOffset, int inMaxBytes) {
    Dataref* ref = onMainThread("XPLMGetDatab") ? record(inDataRef) : nullptr;
    // Byte data exists only for a plug-in's own datarefs with a byte getter; catalogue data-typed
    // datarefs always return 0.
    if (!ref || !isGood(*ref) || !(ref->types & xplmType_Data) || !ref->accessor ||
        !ref->getBytes) {
        return 0;
    }
    if (outValue) {
        ++ref->reads;
    }
    int n = 0;
    callPlugin(ref->owner, "a dataref getter",
               [&] { n = ref->getBytes(ref->readRefcon, outValue, inOffset, inMaxBytes); });
    return n;
}

XPLM_API void XPLMSetDatab(XPLMDataRef inDataRef, void* inValue, int inOffset, int inLength) {
    Dataref* ref = onMainThread("XPLMSetDatab") ? record(inDataRef) : nullptr;
    if (!ref || !acceptsWrite(*ref, xplmType_Data) || !ref->accessor || !ref->setBytes) {
        return;
    }
    callPlugin(ref->owner, "a dataref setter",
               [&] { ref->setBytes(ref->writeRefcon, inValue, inOffset, inLength); });
    // The log entry keeps the offset but no values.
    noteWrite(*ref, inOffset, nullptr, 0);
}

XPLM_API XPLMDataRef XPLMRegisterDataAccessor(
    const char* inDataName, XPLMDataTypeID inDataType, int inIsWritable, XPLMGetDatai_f inReadInt,
    XPLMSetDatai_f inWriteInt, XPLMGetDataf_f inReadFloat, XPLMSetDataf_f inWriteFloat,
    XPLMGetDatad_f inReadDouble, XPLMSetDatad_f inWriteDouble, XPLMGetDatavi_f inReadIntArray,
    XPLMSetDatavi_f inWriteIntArray, XPLMGetDatavf_f inReadFloatArray,
    XPLMSetDatavf_f inWriteFloatArray, XPLMGetDatab_f inReadData, XPLMSetDatab_f inWriteData,
    void* inReadRefcon, void* inWriteRefcon) {
    if (!onMainThread("XPLMRegisterDataAccessor") || !inDataName || !*inDataName) {
        return nullptr;
    }
    // Refused while any published record has the name, catalogue or plug-in. An unpublished record
    // of the same name is reused, so old handles to that name reach the new registration.
    if (findRecord(inDataName)) {
        hostLog(std::string("warning: dataref ") + inDataName +
                " is already published; the registration is refused");
        return nullptr;
    }
    Dataref& ref = recordFor(inDataName);
    ref.types = inDataType;
    ref.writable = inIsWritable != 0;
    // Array lengths of a plug-in's own dataref are always asked of its getter, so the stored
    // length is 0 and one slot is kept.
    ref.length = 0;
    ref.values.assign(1, 0.0);
    ref.published = true;
    ref.fromCatalogue = false;
    ref.accessor = true;
    ref.lastKnown.clear();
    // The owner is whichever plug-in is current when registering, and its enabled state gates
    // every later access.
    ref.owner = world().currentPlugin;
    ref.getInt = inReadInt;
    ref.setInt = inWriteInt;
    ref.getFloat = inReadFloat;
    ref.setFloat = inWriteFloat;
    ref.getDouble = inReadDouble;
    ref.setDouble = inWriteDouble;
    ref.getIntArray = inReadIntArray;
    ref.setIntArray = inWriteIntArray;
    ref.getFloatArray = inReadFloatArray;
    ref.setFloatArray = inWriteFloatArray;
    ref.getBytes = inReadData;
    ref.setBytes = inWriteData;
    ref.readRefcon = inReadRefcon;
    ref.writeRefcon = inWriteRefcon;
    auto& names = world().ownDatarefNames;
    // Re-registering a name does not list it twice.
    if (std::find(names.begin(), names.end(), ref.name) == names.end()) {
        names.push_back(ref.name);
    }
    return &ref;
}

XPLM_API void XPLMUnregisterDataAccessor(XPLMDataRef inDataRef) {
    Dataref* ref = onMainThread("XPLMUnregisterDataAccessor") ? record(inDataRef) : nullptr;
    if (!ref || !ref->accessor) {
        return;
    }
    // Snapshots all of the owner's published datarefs, not only this one, while the getters can
    // still be called.
    if (isGood(*ref)) {
        snapshotOwnDatarefs(ref->owner);
    }
    ref->published = false;
    ref->accessor = false;
}
