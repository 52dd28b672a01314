#pragma once
// SIGINT and SIGTERM end a run cleanly: the frame loops poll for them and end as a normal end does
// (the screenshot, the state dump and the summary are written). A second signal ends the process
// at once, for a run that does not come to its end.

namespace torvane::app {

// Installs the handlers; call it before SDL starts, which otherwise takes both signals for itself.
void InstallStopSignals();

// The stop signal received so far, or 0.
int StopSignal();

}  // namespace torvane::app
