#pragma once
// Processor time the calling thread has used, in seconds: what a piece of work cost its core, without the
// time the system gave to other programs meanwhile (a busy machine preempts a thread for whole 4 ms ticks).
// Where the platform cannot tell, it falls back to the monotonic wall clock.
namespace engine {

double ThreadCpuSeconds();

}  // namespace engine
