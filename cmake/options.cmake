# veldor_options: how every target of this project is compiled and linked:
# warnings, and the sanitizers of the sanitize and fuzz builds.  Each target
# links it PRIVATE, so nothing of it reaches GoogleTest or other projects
# built alongside.
add_library(veldor_options INTERFACE)
target_compile_options(veldor_options INTERFACE -Wall -Wextra -Wpedantic)

if(VELDOR_SANITIZE)
  target_compile_options(veldor_options INTERFACE
    -fsanitize=address,undefined -fno-sanitize-recover=all -fno-omit-frame-pointer)
  target_link_options(veldor_options INTERFACE -fsanitize=address,undefined)
endif()
if(VELDOR_FUZZ)
  target_compile_options(veldor_options INTERFACE
    -fsanitize=fuzzer-no-link,address,undefined -fno-sanitize-recover=all -fno-omit-frame-pointer)
  target_link_options(veldor_options INTERFACE -fsanitize=address,undefined)
endif()
