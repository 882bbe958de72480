/*
 * Serves the time-nudge request once the read-back running or stopping time reaches 19 seconds. It
 * first saves the simulator's zulu time and its use-system-time switch, then jumps the clock 10000
 * seconds ahead. After that it writes the clock back toward the saved time each frame, and once
 * within 100 seconds it restores the switch and clears the request. With no request pending, the
 * saved state is forgotten; dropTimeNudge writes the saved clock back at once for a captured
 * nudge.
 */
#include "plugin/time_nudge.h"

#include "core/core.h"
#include "simdata/simdata.h"

TimeNudgeState timeNudgeState;

namespace {

constexpr float nudgeSeconds = 10000.0f;
constexpr float backWithinSeconds = 100.0f;
constexpr float runTimeBeforeNudge = 19.0f;

void forgetNudge() {
    timeNudgeState = TimeNudgeState{};
}

void writeClock(float zulu, float useSystemTime) {
    writeDataref(datarefHandle(DatarefId::zulu_time_sec), zulu);
    writeDataref(datarefHandle(DatarefId::use_system_time), useSystemTime);
}

void serveNudge() {
    TimeNudgeState& nudge = timeNudgeState;
    const float liveZulu = liveSnapshot.zulu_time_sec;
    // The first served frame records the values to return to; later frames keep them.
    if (!nudge.nudgeCaptured) {
        nudge.savedUseSystemTime = liveSnapshot.use_system_time;
        nudge.savedZuluTime = liveZulu;
        nudge.nudgeCaptured = 1;
    }
    if (!nudge.nudgeJumped) {
        // The live value is this frame's, read before these writes: the jump shows one or two
        // frames later, and the writes repeat until then.
        writeDataref(datarefHandle(DatarefId::use_system_time), 0.0f);
        writeDataref(datarefHandle(DatarefId::zulu_time_sec), liveZulu + nudgeSeconds);
        // A jump past midnight wraps the clock and shows as a fall of 10000 s.
        if (liveZulu >= nudge.savedZuluTime + nudgeSeconds ||
            liveZulu <= nudge.savedZuluTime - nudgeSeconds) {
            // Example: with 30000 seconds saved, a live 40000 or a wrapped 20000 sets this, while
            // 35000 keeps the writes going.
            nudge.nudgeJumped = 1;
        } else {
            return;
        }
    }
    // The live time is moved toward the saved time by stepToward and written on every frame until
    // it lands within 100 seconds.
    float back = liveZulu;
    stepToward(back, nudge.savedZuluTime);
    writeDataref(datarefHandle(DatarefId::zulu_time_sec), back);
    // Example: with 30000 seconds saved, a live 30080 counts as back; the request is cleared, so
    // the next frame forgets the state.
    if (liveZulu >= nudge.savedZuluTime - backWithinSeconds &&
        liveZulu <= nudge.savedZuluTime + backWithinSeconds) {
        writeDataref(datarefHandle(DatarefId::use_system_time), nudge.savedUseSystemTime);
        timeNudgeRequest = 0;
    }
}

} // namespace

float timeNudgeFlightLoop(float, float, int, void*) {
    CLM_TRACE("CLM0037S");
    if (!timeNudgeRequest) {
        forgetNudge();
    } else if (pluginState.stoppingTimeReadBack >= runTimeBeforeNudge ||
               pluginState.runningTimeReadBack >= runTimeBeforeNudge) {
        serveNudge();
    }
    CLM_TRACE("CLM0037E");
    return -1.0f;
}

void dropTimeNudge() {
    // Only a captured nudge has saved values to write back.
    if (timeNudgeRequest && timeNudgeState.nudgeCaptured) {
        writeClock(timeNudgeState.savedZuluTime, timeNudgeState.savedUseSystemTime);
    }
    forgetNudge();
}
