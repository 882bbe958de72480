// The trace: one CSV row per frame with the values of the traced datarefs, and on request the
// frame's time in plug-in code (the column "frame_time_us").

#include "hooks.h"
#include "host_state.h"

#include <algorithm>
#include <cstdio>
#include <stdexcept>

namespace simhost {

namespace {

// Listing this name in startTrace gives one column of currentFrameTimeUs values instead of a
// dataref column.
const char* const frameTimeColumn = "frame_time_us";

// One CSV cell per row: index is the array element read (0 for single columns), and nameIndex
// points back into names and seen, so all element columns of one name share a flag.
struct Column {
    std::string name;
    int index;
    std::size_t nameIndex;
    bool frameTime;
};

struct TraceState {
    FILE* file = nullptr;
    std::vector<Column> columns;
    std::vector<std::string> names;
    std::vector<bool> seen;
};
TraceState trace;

void closeTrace() {
    if (trace.file) {
        std::fclose(trace.file);
        trace.file = nullptr;
    }
}

void writeRow() {
    // Rows match the "frame,time" header; with no file open nothing is written.
    if (!trace.file) {
        return;
    }
    std::fprintf(trace.file, "%lld,%.6f", static_cast<long long>(world().frame), world().elapsed);
    for (const Column& column : trace.columns) {
        if (column.frameTime) {
            trace.seen[column.nameIndex] = true;
            std::fprintf(trace.file, ",%.3f", currentFrameTimeUs());
            continue;
        }
        Dataref* ref = findRecord(column.name);
        // A cell is written when the dataref has an accessor or holds enough values for this
        // element; otherwise it stays empty, e.g. x[2] while x holds two values.
        const bool present =
            ref && (ref->accessor || column.index < static_cast<int>(ref->values.size()));
        if (present) {
            trace.seen[column.nameIndex] = true;
            std::fprintf(trace.file, ",%.9g", readForHost(*ref, column.index));
        } else {
            std::fputs(",", trace.file);
        }
    }
    std::fputs("\n", trace.file);
}

} // namespace

void installTraceOutput() {
    // A reset closes the file and forgets the names, so finishTrace afterwards reports nothing.
    addFrameHook(FramePhase::End, writeRow);
    addResetHook([] {
        closeTrace();
        trace = TraceState();
    });
}

void startTrace(const std::vector<std::string>& names, const std::string& csvPath) {
    closeTrace();
    trace = TraceState();
    trace.names = names;
    trace.seen.assign(names.size(), false);
    for (std::size_t n = 0; n < names.size(); ++n) {
        if (names[n] == frameTimeColumn) {
            trace.columns.push_back({names[n], 0, n, true});
            continue;
        }
        const Dataref* ref = findRecord(names[n]);
        // Array length is read once, here: length 3 gives columns x[0], x[1], x[2], while an
        // accessor, zero length or unknown name gives one element-0 column.
        const int length = ref && !ref->accessor ? ref->length : 0;
        for (int i = 0; i < std::max(1, length); ++i) {
            trace.columns.push_back({names[n], i, n, false});
        }
    }
    trace.file = std::fopen(csvPath.c_str(), "w");
    if (!trace.file) {
        throw std::runtime_error("cannot write the trace " + csvPath);
    }
    std::fputs("frame,time", trace.file);
    for (const Column& column : trace.columns) {
        const Dataref* ref = column.frameTime ? nullptr : findRecord(column.name);
        if (ref && !ref->accessor && ref->length > 0) {
            std::fprintf(trace.file, ",%s[%d]", column.name.c_str(), column.index);
        } else {
            std::fprintf(trace.file, ",%s", column.name.c_str());
        }
    }
    std::fputs("\n", trace.file);
}

std::vector<std::string> finishTrace() {
    closeTrace();
    std::vector<std::string> missing;
    for (std::size_t i = 0; i < trace.names.size(); ++i) {
        // Names that never gave a value in any row; the state is kept, so a second call returns
        // the same list.
        if (!trace.seen[i]) {
            missing.push_back(trace.names[i]);
        }
    }
    return missing;
}

} // namespace simhost
