#pragma once
// Seconds since the program started (taken while the program's statics are set up, before main runs), for
// the --measure-startup figure.
namespace app {
double SecondsSinceProgramStart();
}
