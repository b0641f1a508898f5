// The yardstick for the game's start-up: the least an SDL2 program must do before its first frame on this
// machine (a window with an OpenGL ES 3.0 context, the audio device, one string through SDL2_ttf, a clear
// and a swap). bench/startup.sh times it beside `fistline --measure-startup`; the gap is the game's own cost.
#include <GLES3/gl3.h>
#include <SDL.h>
#include <SDL_mixer.h>
#include <SDL_ttf.h>

#include <chrono>
#include <cstdio>

namespace {
const auto kProgramStart = std::chrono::steady_clock::now();
}

int main(int argc, char** argv) {
  const char* fontPath = argc > 1 ? argv[1] : "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
  if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_AUDIO) != 0) {
    std::fprintf(stderr, "yardstick: SDL does not start: %s\n", SDL_GetError());
    return 1;
  }
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
  SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
  SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
  SDL_Window* window = SDL_CreateWindow("yardstick", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, 540, 960,
                                        SDL_WINDOW_OPENGL);
  SDL_GLContext context = window ? SDL_GL_CreateContext(window) : nullptr;
  if (!context) {
    std::fprintf(stderr, "yardstick: no GL ES 3.0 context: %s\n", SDL_GetError());
    return 1;
  }
  SDL_GL_SetSwapInterval(0);
  const bool audio = Mix_OpenAudio(44100, AUDIO_S16SYS, 2, 1024) == 0;
  if (!audio) std::fprintf(stderr, "yardstick: no audio device (%s); timing without it\n", Mix_GetError());

  if (TTF_Init() != 0) {
    std::fprintf(stderr, "yardstick: SDL2_ttf does not start: %s\n", TTF_GetError());
    return 1;
  }
  TTF_Font* font = TTF_OpenFont(fontPath, 48);
  if (!font) {
    std::fprintf(stderr, "yardstick: cannot open the font %s: %s\n", fontPath, TTF_GetError());
    return 1;
  }
  SDL_Surface* text = TTF_RenderUTF8_Blended(font, "TAP TO START", SDL_Color{255, 255, 255, 255});
  SDL_Surface* rgba = text ? SDL_ConvertSurfaceFormat(text, SDL_PIXELFORMAT_ABGR8888, 0) : nullptr;
  GLuint texture = 0;
  if (rgba) {
    // Upload the string as a texture, as a renderer would, so the driver's first texture costs count too.
    glGenTextures(1, &texture);
    glBindTexture(GL_TEXTURE_2D, texture);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, rgba->w, rgba->h, 0, GL_RGBA, GL_UNSIGNED_BYTE, rgba->pixels);
  }
  int w = 0, h = 0;
  SDL_GL_GetDrawableSize(window, &w, &h);
  glViewport(0, 0, w, h);
  glClearColor(0.15f, 0.2f, 0.35f, 1.f);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  SDL_GL_SwapWindow(window);
  const auto presented = std::chrono::steady_clock::now();
  const double ms = std::chrono::duration<double, std::milli>(presented - kProgramStart).count();
  // The instant on the monotonic clock lets bench/exec_timer time the run from its exec.
  std::printf("startup: %.1f ms from program start to the first presented frame, at monotonic %lld ns\n", ms,
              static_cast<long long>(
                  std::chrono::duration_cast<std::chrono::nanoseconds>(presented.time_since_epoch()).count()));
  std::fflush(stdout);

  if (texture) glDeleteTextures(1, &texture);
  SDL_FreeSurface(rgba);
  SDL_FreeSurface(text);
  TTF_CloseFont(font);
  TTF_Quit();
  if (audio) Mix_CloseAudio();
  SDL_GL_DeleteContext(context);
  SDL_DestroyWindow(window);
  SDL_Quit();
  return 0;
}
