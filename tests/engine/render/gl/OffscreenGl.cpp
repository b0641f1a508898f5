/*
 * Sets up GL ES 3 rendering without a window and takes it down again. OpenDisplay finds and
 * initializes an EGL display for both the availability probe and the constructor. The constructor
 * then goes on in a fixed order: config, context, making it current, framebuffer, with each step
 * needing the one before. A step that fails leaves its reason in why_ and ok_ false, and the
 * destructor releases whatever had been made by then.
 */
#include "OffscreenGl.h"

#include <EGL/egl.h>
#include <EGL/eglext.h>
#include <GLES3/gl3.h>

#include <cstdlib>

namespace render_testing {

namespace {

// Returns an initialized display, which the caller must terminate, or EGL_NO_DISPLAY. A platform
// already chosen in the environment is kept, since setenv is told not to overwrite.
EGLDisplay OpenDisplay() {
  // Mesa's surfaceless platform needs no X server or GPU device; a desktop with one still works.
  setenv("EGL_PLATFORM", "surfaceless", 0);
  // An extension entry point has to be looked up at run time; if the lookup gives null, the
  // default display below is tried instead.
  auto getPlatformDisplay =
      reinterpret_cast<PFNEGLGETPLATFORMDISPLAYEXTPROC>(eglGetProcAddress("eglGetPlatformDisplayEXT"));
  EGLDisplay display = EGL_NO_DISPLAY;
  if (getPlatformDisplay) display = getPlatformDisplay(EGL_PLATFORM_SURFACELESS_MESA, EGL_DEFAULT_DISPLAY, nullptr);
  if (display == EGL_NO_DISPLAY) display = eglGetDisplay(EGL_DEFAULT_DISPLAY);
  if (display == EGL_NO_DISPLAY) return EGL_NO_DISPLAY;
  EGLint major = 0, minor = 0;
  if (!eglInitialize(display, &major, &minor)) return EGL_NO_DISPLAY;
  return display;
}

}  // namespace

bool OffscreenGl::DisplayAvailable(std::string& why) {
  EGLDisplay display = OpenDisplay();
  if (display == EGL_NO_DISPLAY) {
    why = "no EGL display could be initialized";
    return false;
  }
  eglTerminate(display);
  return true;
}

// Each handle goes into its member as soon as it exists, so an early return still leaves the
// destructor able to release it.
OffscreenGl::OffscreenGl(int width, int height) : width_(width), height_(height) {
  EGLDisplay display = OpenDisplay();
  if (display == EGL_NO_DISPLAY) {
    why_ = "no EGL display";
    return;
  }
  display_ = display;
  eglBindAPI(EGL_OPENGL_ES_API);
  const EGLint configAttributes[] = {EGL_SURFACE_TYPE, EGL_PBUFFER_BIT, EGL_RENDERABLE_TYPE, EGL_OPENGL_ES3_BIT,
                                     EGL_RED_SIZE, 8, EGL_GREEN_SIZE, 8,
                                     EGL_BLUE_SIZE, 8, EGL_NONE};
  EGLConfig config = nullptr;
  EGLint count = 0;
  if (!eglChooseConfig(display, configAttributes, &config, 1, &count) || count == 0) {
    why_ = "no GL ES 3 config";
    return;
  }
  const EGLint contextAttributes[] = {EGL_CONTEXT_MAJOR_VERSION, 3, EGL_CONTEXT_MINOR_VERSION, 0, EGL_NONE};
  EGLContext context = eglCreateContext(display, config, EGL_NO_CONTEXT, contextAttributes);
  if (context == EGL_NO_CONTEXT) {
    why_ = "eglCreateContext failed";
    return;
  }
  context_ = context;
  // No surface is bound, so there is no default framebuffer to draw into; the framebuffer object
  // made next takes its place.
  if (!eglMakeCurrent(display, EGL_NO_SURFACE, EGL_NO_SURFACE, context)) {
    why_ = "eglMakeCurrent without a surface failed";
    return;
  }
  glGenFramebuffers(1, &framebuffer_);
  glBindFramebuffer(GL_FRAMEBUFFER, framebuffer_);
  glGenRenderbuffers(1, &color_);
  glBindRenderbuffer(GL_RENDERBUFFER, color_);
  glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, width, height);
  glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, color_);
  glGenRenderbuffers(1, &depth_);
  glBindRenderbuffer(GL_RENDERBUFFER, depth_);
  glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, width, height);
  glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, depth_);
  if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) {
    why_ = "framebuffer incomplete";
    return;
  }
  glViewport(0, 0, width, height);
  ok_ = true;
}

// GL objects go first, because deleting them needs the current context. Names still zero are
// skipped, so no GL call is made if the constructor stopped before creating any.
OffscreenGl::~OffscreenGl() {
  if (context_) {
    if (framebuffer_) glDeleteFramebuffers(1, &framebuffer_);
    if (color_) glDeleteRenderbuffers(1, &color_);
    if (depth_) glDeleteRenderbuffers(1, &depth_);
    eglMakeCurrent(display_, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
    eglDestroyContext(display_, context_);
  }
  if (display_) eglTerminate(display_);
}

}  // namespace render_testing
