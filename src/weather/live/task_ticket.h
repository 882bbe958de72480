#pragma once
// What a download worker holds of the launch that started it: the generation its kind had then.
// Whoever supersedes the task (a new area, a new lookup of the same airport, a reset) moves the
// kind's generation; the worker then publishes nothing and ends its transfers and waits early, as
// it does when the disable or the stop asks every task to end.

#include <atomic>
#include <cstdint>
#include <string>

struct TaskTicket {
    const std::atomic<std::uint32_t>* generation = nullptr;
    std::uint32_t issued = 0;
};

// Any thread: the task is to end now (stop requested, or superseded).
bool ticketAbandoned(const TaskTicket& ticket);

// Worker: one short pause of a poll; false when the task is to end now.
bool pauseWorker(const TaskTicket& ticket);

// Any thread: the pauses workers have begun since the load. A worker in a pause has read the
// clocks of its wait, so a test that moves the plug-in timer waits on this count first.
std::uint64_t workerPausesBegun();

// Worker: one GET of url, ended early when the ticket is abandoned. reply becomes the body on
// success (an HTTP error page included) and stays empty otherwise. Returns libcurl's result code.
int fetchReply(const std::string& url, std::string& reply, const TaskTicket& ticket);
