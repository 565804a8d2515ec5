# One interface target carries the project's compile options, so every target opts in the same way.
add_library(zyne_build_options INTERFACE)
target_compile_features(zyne_build_options INTERFACE cxx_std_20)
target_compile_options(zyne_build_options INTERFACE
  -Wall -Wextra -Wpedantic -Wshadow -Wnon-virtual-dtor -Wold-style-cast -Wcast-align
  -Wunused -Woverloaded-virtual -Wnull-dereference -Wimplicit-fallthrough)
if(ZYNE_WARNINGS_AS_ERRORS)
  target_compile_options(zyne_build_options INTERFACE -Werror)
endif()
if(ZYNE_SANITIZE)
  target_compile_options(zyne_build_options INTERFACE -fsanitize=address,undefined -fno-omit-frame-pointer)
  target_link_options(zyne_build_options INTERFACE -fsanitize=address,undefined)
endif()
