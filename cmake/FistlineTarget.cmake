# Shared compile settings for every Fistline target: warnings, sanitizers, the development-keys switch.

# The warning set each compiler understands: GCC's -Wshadow=local has no clang spelling (clang's
# -Wshadow-uncaptured-local is the nearest: a local hiding a local, not a member).
if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
  set(FISTLINE_WARNINGS -Wall -Wextra -Wpedantic -Wshadow=local -Wnon-virtual-dtor)
  # GCC 12 at -O3 reports overlapping copies inside std::string that cannot happen (its bug 105329: the
  # inliner's impossible size ranges), and which call sites it picks moves with every change of inlining.
  if(CMAKE_CXX_COMPILER_VERSION VERSION_GREATER_EQUAL 12 AND CMAKE_CXX_COMPILER_VERSION VERSION_LESS 13)
    list(APPEND FISTLINE_WARNINGS -Wno-restrict)
  endif()
elseif(CMAKE_CXX_COMPILER_ID MATCHES "Clang")
  set(FISTLINE_WARNINGS -Wall -Wextra -Wpedantic -Wshadow-uncaptured-local -Wnon-virtual-dtor)
else()
  set(FISTLINE_WARNINGS -Wall -Wextra)
endif()

function(fistline_target target)
  target_compile_options(${target} PRIVATE ${FISTLINE_WARNINGS})
  # No fused multiply-adds in our code: arm64 (and the NDK's clang) would fuse a*b+c where x86-64 rounds twice,
  # and a seeded run should come out the same on every CPU. Nothing here is bound by float throughput.
  target_compile_options(${target} PRIVATE -ffp-contract=off)
  if(FISTLINE_WERROR)
    target_compile_options(${target} PRIVATE -Werror)
  endif()
  if(FISTLINE_SANITIZE)
    target_compile_options(${target} PRIVATE -fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
    target_link_options(${target} PRIVATE -fsanitize=address,undefined)
  endif()
  if(FISTLINE_DEV_KEYS)
    target_compile_definitions(${target} PRIVATE FISTLINE_DEV_KEYS=1)
  endif()
endfunction()

# Adds the listed subfolders that exist; each owns its own CMakeLists.txt.
function(fistline_add_subdirs)
  foreach(dir IN LISTS ARGN)
    if(EXISTS ${CMAKE_CURRENT_SOURCE_DIR}/${dir}/CMakeLists.txt)
      add_subdirectory(${dir})
    endif()
  endforeach()
endfunction()
