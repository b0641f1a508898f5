#pragma once
// Seconds since the program started (taken while the program's statics are set up, before main runs), for
// the --measure-startup figure.
namespace app {
double SecondsSinceProgramStart();
// The monotonic clock now, in nanoseconds: the clock a launcher reads before it executes the program, so
// it can time the start-up from the exec (bench/exec_timer).
long long MonotonicNanoseconds();
}
