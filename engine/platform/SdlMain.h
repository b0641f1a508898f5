#pragma once
// The program's entry for every platform: on Android SDL's activity loads libmain.so and calls SDL_main, which
// this header makes of the program's main (it changes nothing on desktops). Include it in the file with main,
// declared as int main(int argc, char* argv[]).
#include <SDL_main.h>
