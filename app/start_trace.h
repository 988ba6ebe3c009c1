#pragma once
// The moments of start-up that the start-up benchmark measures. When the
// environment variable MARLIN_START_TRACE names a file, each event is
// appended to it once, as "event milliseconds" on the monotonic clock (the
// clock the benchmark reads when it starts the program); otherwise nothing
// happens.
namespace marlin {

void NoteStartEvent(const char* event);

}  // namespace marlin
