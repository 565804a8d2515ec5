# One interface target carries the project's compile options, so every target opts in the same way.
add_library(zyne_build_options INTERFACE)
target_compile_features(zyne_build_options INTERFACE cxx_std_20)
target_compile_options(zyne_build_options INTERFACE
  -Wall -Wextra -Wpedantic -Wshadow -Wnon-virtual-dtor -Wold-style-cast -Wcast-align
  -Wunused -Woverloaded-virtual -Wnull-dereference -Wimplicit-fallthrough)
if(ZYNE_WARNINGS_AS_ERRORS)
  target_compile_options(zyne_build_options INTERFACE -Werror)
endif()
# Every finding stops the program (-fno-sanitize-recover), so a test or a fuzzer cannot pass over
# one that was only printed.
if(ZYNE_SANITIZE OR ZYNE_FUZZ)
  target_compile_options(zyne_build_options INTERFACE
    -fsanitize=address,undefined -fno-sanitize-recover=all -fno-omit-frame-pointer)
  target_link_options(zyne_build_options INTERFACE -fsanitize=address,undefined)
endif()
if(ZYNE_SANITIZE_THREAD)
  target_compile_options(zyne_build_options INTERFACE -fsanitize=thread -fno-omit-frame-pointer)
  target_link_options(zyne_build_options INTERFACE -fsanitize=thread)
endif()
# The fuzzer's coverage instrumentation goes into all of our code, not only the fuzz targets, so
# that it sees the branches of the readers it feeds. The fuzz targets link libFuzzer itself.
if(ZYNE_FUZZ)
  if(NOT CMAKE_CXX_COMPILER_ID MATCHES "Clang")
    message(FATAL_ERROR "ZYNE_FUZZ needs clang (libFuzzer): use the `fuzz` preset")
  endif()
  target_compile_options(zyne_build_options INTERFACE -fsanitize=fuzzer-no-link)
endif()
