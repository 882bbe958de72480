#pragma once
// The plug-in flown in process: after a frame, its workers have their wall time before the next
// one, so that what they do lands on the same frame however busy the machine is.

// Waits, in wall time, until every worker of the process has ended, or until one waits on the
// plug-in timer having seen it as the frame left it (it goes on only as the frames go on). False
// when neither came within the bound (a bound against a hang only).
bool workersCaughtUp(double boundSeconds = 120.0);
