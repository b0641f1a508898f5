/*
 * Checks that linked GL programs survive in a file from one ProgramCache to the next. A typical
 * test builds programs with one cache, saves, then opens a second cache on the same file and reads
 * its built() and loaded() counts to see where each program came from. The fixture supplies a GL
 * context, a file path of its own for each test, and FillWith, which draws with a program to prove
 * that it works. Tests that expect a load are skipped where the driver offers no binary formats.
 */
#include "OffscreenGl.h"

#include "engine/core/Log.h"
#include "engine/render/gl/ProgramCache.h"

#include <gtest/gtest.h>

#include <GLES3/gl3.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

using namespace engine;
using engine::gl::ProgramCache;
using render_testing::OffscreenGl;

namespace {

// The text starts right after the opening parenthesis because GLSL ES wants #version on the very
// first line. Location 0 is the attribute that FillWith feeds.
const char* kVertex = R"(#version 300 es
layout(location = 0) in vec2 aPos;
uniform vec2 uOffset;
void main() { gl_Position = vec4(aPos + uOffset, 0.0, 1.0); }
)";

const char* kFragment = R"(#version 300 es
precision mediump float;
uniform vec4 uColor;
out vec4 fragColor;
void main() { fragColor = uColor; }
)";

// Has the same uniform as kFragment but swaps red and blue, so the colour drawn tells which of the
// two programs ran: (1, 0.5, 0) comes out as 0, 128, 255.
const char* kOtherFragment = R"(#version 300 es
precision mediump float;
uniform vec4 uColor;
out vec4 fragColor;
void main() { fragColor = uColor.bgra; }
)";

class ProgramCacheTest : public testing::Test {
 protected:
  // The process id and test name in the path keep tests running in parallel apart. The directory
  // is removed and deliberately not created, so a saving cache has to make it.
  void SetUp() override {
    if (!gl.ok()) GTEST_SKIP() << "no offscreen GL ES 3 context: " << gl.why();
    GLint formats = 0;
    glGetIntegerv(GL_NUM_PROGRAM_BINARY_FORMATS, &formats);
    binaries = formats > 0;
    dir = std::filesystem::temp_directory_path() /
          ("fistline-program-cache-" + std::to_string(::getpid()) + "-" +
           testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::remove_all(dir);
    file = (dir / "programs.cache").string();
  }
  void TearDown() override {
    // The error_code overload keeps a failed cleanup from throwing. TearDown also runs when SetUp
    // skipped, and dir is then still empty.
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
  }

  // The program fills the framebuffer with uColor: what it draws shows it is linked and whole.
  std::vector<uint8_t> FillWith(GLuint program) {
    glUseProgram(program);
    glUniform2f(glGetUniformLocation(program, "uOffset"), 0, 0);
    glUniform4f(glGetUniformLocation(program, "uColor"), 1, 0.5f, 0, 1);
    // Two triangles spanning -1 to 1 on both axes cover the whole framebuffer as long as uOffset
    // is zero, so the one pixel read at the middle is enough.
    const float quad[] = {-1, -1, 1, -1, 1, 1, -1, -1, 1, 1, -1, 1};
    GLuint vao = 0, vbo = 0;
    glGenVertexArrays(1, &vao);
    glBindVertexArray(vao);
    glGenBuffers(1, &vbo);
    glBindBuffer(GL_ARRAY_BUFFER, vbo);
    glBufferData(GL_ARRAY_BUFFER, sizeof quad, quad, GL_STATIC_DRAW);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, 0, nullptr);
    glDisable(GL_BLEND);
    glDisable(GL_DEPTH_TEST);
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    glDrawArrays(GL_TRIANGLES, 0, 6);
    std::vector<uint8_t> pixel(4);
    glReadPixels(gl.width() / 2, gl.height() / 2, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, pixel.data());
    glDeleteBuffers(1, &vbo);
    glDeleteVertexArrays(1, &vao);
    return pixel;
  }

  // Built with the fixture, before SetUp runs, so each test has a context of its own.
  OffscreenGl gl{16, 16};
  bool binaries = false;
  std::filesystem::path dir;
  std::string file;
};

// The second cache stands in for the next start of the program. The first has gone out of scope by
// then, so the file is the link between them.
TEST_F(ProgramCacheTest, AProgramBuiltOnceIsLoadedFromTheFileByTheNextStartAndDrawsTheSame) {
  if (!binaries) GTEST_SKIP() << "this driver offers no program binary formats";
  std::string error;
  std::vector<uint8_t> built;
  {
    ProgramCache cache(file);
    const GLuint program = cache.Program(kVertex, kFragment, error);
    ASSERT_NE(program, 0u) << error;
    EXPECT_EQ(cache.built(), 1);
    EXPECT_EQ(cache.loaded(), 0);
    built = FillWith(program);
    glDeleteProgram(program);
    ASSERT_TRUE(cache.Save());
  }
  ASSERT_TRUE(std::filesystem::exists(file)) << "the directory is made for it";
  EXPECT_FALSE(std::filesystem::exists(file + ".tmp"));

  ProgramCache again(file);
  const GLuint program = again.Program(kVertex, kFragment, error);
  ASSERT_NE(program, 0u) << error;
  EXPECT_EQ(again.loaded(), 1);
  EXPECT_EQ(again.built(), 0);
  EXPECT_EQ(FillWith(program), built);
  EXPECT_EQ(built, (std::vector<uint8_t>{255, 128, 0, 255}));
  glDeleteProgram(program);
  // The time is taken before the second Save, which must still report success while leaving the
  // file untouched.
  const auto written = std::filesystem::last_write_time(file);
  EXPECT_TRUE(again.Save());
  EXPECT_EQ(std::filesystem::last_write_time(file), written) << "nothing was built, so nothing is written";
}

// The edit is played by pairing the same vertex shader with another fragment shader.
TEST_F(ProgramCacheTest, AnEditedShaderIsBuiltAndItsBinaryReplacesTheOldOne) {
  if (!binaries) GTEST_SKIP() << "this driver offers no program binary formats";
  std::string error;
  {
    ProgramCache cache(file);
    glDeleteProgram(cache.Program(kVertex, kFragment, error));
    ASSERT_TRUE(cache.Save());
  }
  const auto oneProgram = std::filesystem::file_size(file);
  {
    ProgramCache cache(file);
    const GLuint edited = cache.Program(kVertex, kOtherFragment, error);
    ASSERT_NE(edited, 0u) << error;
    EXPECT_EQ(cache.built(), 1) << "an edited shader never loads the old binary";
    EXPECT_EQ(FillWith(edited), (std::vector<uint8_t>{0, 128, 255, 255}));
    glDeleteProgram(edited);
    ASSERT_TRUE(cache.Save());
  }
  // Two binaries of these near-identical shaders would take about twice the size of one. If one
  // took 10,000 bytes, a file keeping both would be near 20,000, well over the limit of 15,000.
  EXPECT_LT(std::filesystem::file_size(file), oneProgram + oneProgram / 2) << "the old binary is not kept";
  ProgramCache next(file);
  glDeleteProgram(next.Program(kVertex, kOtherFragment, error));
  EXPECT_EQ(next.loaded(), 1);
  glDeleteProgram(next.Program(kVertex, kFragment, error));
  EXPECT_EQ(next.built(), 1) << "the shader as it was before the edit is gone from the file";
}

TEST_F(ProgramCacheTest, EveryProgramOfAStartIsKept) {
  if (!binaries) GTEST_SKIP() << "this driver offers no program binary formats";
  std::string error;
  {
    ProgramCache cache(file);
    glDeleteProgram(cache.Program(kVertex, kFragment, error));
    glDeleteProgram(cache.Program(kVertex, kOtherFragment, error));
    EXPECT_EQ(cache.built(), 2);
    ASSERT_TRUE(cache.Save());
  }
  // The programs are asked for in the opposite order to the one they were saved in, so an entry
  // has to be found by its sources and not by its position.
  ProgramCache both(file);
  glDeleteProgram(both.Program(kVertex, kOtherFragment, error));
  glDeleteProgram(both.Program(kVertex, kFragment, error));
  EXPECT_EQ(both.loaded(), 2);
  EXPECT_EQ(both.built(), 0);
}

TEST_F(ProgramCacheTest, ADamagedFileIsIgnoredWithOneLineAndWrittenAnew) {
  if (!binaries) GTEST_SKIP() << "this driver offers no program binary formats";
  std::string error;
  {
    ProgramCache cache(file);
    glDeleteProgram(cache.Program(kVertex, kFragment, error));
    ASSERT_TRUE(cache.Save());
  }
  // Cut short: the header promises a binary the file no longer holds.
  const auto size = std::filesystem::file_size(file);
  std::filesystem::resize_file(file, size - 10);
  {
    // Capturing starts before the cache is constructed, so a complaint is caught whether it comes
    // from opening the file or from asking for the program.
    Log::Capture capture;
    ProgramCache cache(file);
    const GLuint program = cache.Program(kVertex, kFragment, error);
    ASSERT_NE(program, 0u) << error;
    EXPECT_EQ(cache.built(), 1);
    ASSERT_EQ(capture.lines().size(), 1u);
    EXPECT_NE(capture.lines()[0].find(file), std::string::npos) << capture.lines()[0];
    glDeleteProgram(program);
    ASSERT_TRUE(cache.Save());
  }
  ProgramCache repaired(file);
  glDeleteProgram(repaired.Program(kVertex, kFragment, error));
  EXPECT_EQ(repaired.loaded(), 1);
}

// Needs no binary formats, since nothing is loaded here. With no path, Save has nothing to do and
// still returns true.
TEST_F(ProgramCacheTest, WithoutAFileEveryProgramIsBuiltAndNothingIsWritten) {
  std::string error;
  ProgramCache cache;
  const GLuint program = cache.Program(kVertex, kFragment, error);
  ASSERT_NE(program, 0u) << error;
  EXPECT_EQ(cache.built(), 1);
  EXPECT_EQ(FillWith(program), (std::vector<uint8_t>{255, 128, 0, 255}));
  glDeleteProgram(program);
  EXPECT_TRUE(cache.Save());
  EXPECT_FALSE(std::filesystem::exists(dir));

  // A program that fails to compile gives 0, and the error text names the stage at fault.
  const GLuint broken = cache.Program(kVertex, "#version 300 es\nnot glsl", error);
  EXPECT_EQ(broken, 0u);
  EXPECT_NE(error.find("fragment"), std::string::npos) << error;
}

}  // namespace
