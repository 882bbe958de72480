#include "weather/live/live_weather_download.h"

#include "core/core.h"
#include "weather/live/http_get.h"
#include "weather/live/task_ticket.h"
#include "weather/store/weather_store.h"

#include <atomic>
#include <memory>
#include <utility>

namespace {

// Moved by the main thread whenever the current download is abandoned; the worker compares it
// with its own before publishing and while it waits.
std::atomic<std::uint32_t> liveDownloadGeneration{0};

struct LiveDownloadTask {
    LiveDownloadOrder order;
    TaskTicket ticket;
    LiveDownloadResult result;
    WeatherDraft draft;
    std::atomic<bool> ended{false}; // the result is complete (release by the worker)
};

// Main thread: the current download, until taken over or abandoned.
std::shared_ptr<LiveDownloadTask> currentDownload;

float elapsedSince(float start) {
    return frameClock.pluginTimer.load(std::memory_order_relaxed) - start;
}

// Waits, on the plug-in timer, for the METAR and the forecast reply: not at all when both came,
// 0.75 T after the last request when one came, T when none did. False when abandoned.
bool waitForReplies(const LiveDownloadTask& task) {
    const bool metar = !isBlank(task.result.metarReply);
    const bool forecast = !isBlank(task.result.forecastReply);
    const float start = frameClock.pluginTimer.load(std::memory_order_relaxed);
    for (;;) {
        const float timeout = connectionTimeoutSeconds.load(std::memory_order_relaxed);
        const float elapsed = elapsedSince(start);
        if (metar && forecast) {
            return true;
        }
        if (elapsed > 0.75f * timeout && elapsed <= timeout && (metar || forecast)) {
            return true;
        }
        if (elapsed > timeout) {
            return true;
        }
        if (!pauseWorker(task.ticket)) {
            return false;
        }
    }
}

void decodeReplies(LiveDownloadTask& task) {
    LiveDownloadResult& result = task.result;
    takeWeatherDraft(liveWeatherTable, task.draft);
    if (!buildLiveWeather(result.metarReply, result.forecastReply, result.elevationReply,
                          task.order.settings, task.draft, result.decode)) {
        // Ended by the stop request half-way: nothing of it counts, as when nothing came.
        result.decode = task.order.decode;
        return;
    }
    publishWeatherDraftIfCurrent(task.draft, liveDownloadGeneration, task.ticket.issued);
}

void downloadLiveWeather(LiveDownloadTask& task) {
    CLM_TRACE("CLM0187S");
    const LiveDownloadOrder& order = task.order;
    LiveDownloadResult& result = task.result;
    result.decode = order.decode;
    if (order.settings.onControlUseNOAAWhenAvailable) {
        fetchReply(order.metarUrl, result.metarReply, task.ticket);
    }
    fetchReply(order.forecastUrl, result.forecastReply, task.ticket);
    fetchReply(order.elevationUrl, result.elevationReply, task.ticket);
    if (waitForReplies(task) && !ticketAbandoned(task.ticket) &&
        (!isBlank(result.metarReply) || !isBlank(result.forecastReply))) {
        decodeReplies(task);
    }
    CLM_TRACE("CLM0187E");
}

} // namespace

bool launchLiveWeatherDownload(const LiveDownloadOrder& order) {
    if (taskRunning(TaskKind::LiveWeatherDownload)) {
        return false;
    }
    auto task = std::make_shared<LiveDownloadTask>();
    task->order = order;
    task->ticket =
        TaskTicket{&liveDownloadGeneration, liveDownloadGeneration.load(std::memory_order_relaxed)};
    const bool launched = launchTask(TaskKind::LiveWeatherDownload, [task] {
        CLM_TRACE("CLM0188S");
        try {
            downloadLiveWeather(*task);
        } catch (...) {
            // Ends like a download that decoded nothing; the task policy logs the failure.
            task->result.decode = task->order.decode;
            task->ended.store(true, std::memory_order_release);
            throw;
        }
        task->ended.store(true, std::memory_order_release);
        CLM_TRACE("CLM0188E");
    });
    if (launched) {
        currentDownload = std::move(task);
    }
    return launched;
}

bool liveWeatherDownloadRunning() {
    return taskRunning(TaskKind::LiveWeatherDownload);
}

void abandonLiveWeatherDownload() {
    liveDownloadGeneration.fetch_add(1, std::memory_order_acq_rel);
    currentDownload.reset();
    // A transfer under way sees it at once, not at its next look.
    wakeAllTransfers();
}

bool takeLiveWeatherDownload(LiveDownloadResult& result) {
    if (!currentDownload || !currentDownload->ended.load(std::memory_order_acquire)) {
        return false;
    }
    result = std::move(currentDownload->result);
    currentDownload.reset();
    return true;
}
