# veldor_options: how every target of this project is compiled and linked:
# warnings, the sanitizers of the sanitize and fuzz builds, and on Linux the
# hardening that Debian's own packages are built with.  Each target links it
# PRIVATE, so nothing of it reaches GoogleTest or other projects built
# alongside.
add_library(veldor_options INTERFACE)
target_compile_options(veldor_options INTERFACE -Wall -Wextra -Wpedantic)

# The program throws nothing and asks no object for its type.
target_compile_options(veldor_options INTERFACE -fno-exceptions -fno-rtti)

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

# Debugging information goes into ELF objects and programs compressed,
# which keeps a build tree to a third of its size.  (The Windows linker
# knows no compressed sections.)
if(NOT WIN32)
  target_compile_options(veldor_options INTERFACE -gz)
  target_link_options(veldor_options INTERFACE -gz)
endif()

# Hardening, what dpkg-buildflags gives with hardening=+all and what
# hardening-check asks for: a position-independent executable, a stack
# protector and stack-clash probes, control-flow protection on x86, the C
# library's checked functions (they need the optimiser, and are left out
# under the sanitizers, which check the same calls their own way),
# read-only relocations and immediate binding.  mingw-w64 has the stack
# protector and the checked functions only with an extra runtime; the
# Windows build goes without.
set(VELDOR_FORTIFIED OFF)
if(NOT WIN32)
  target_compile_options(veldor_options INTERFACE
    -fPIE -fstack-protector-strong -fstack-clash-protection -Wformat -Werror=format-security)
  if(CMAKE_SYSTEM_PROCESSOR MATCHES "^(x86_64|AMD64|i[3-6]86)$")
    target_compile_options(veldor_options INTERFACE -fcf-protection)
  endif()
  target_link_options(veldor_options INTERFACE -pie LINKER:-z,relro LINKER:-z,now)
  if(NOT VELDOR_SANITIZE AND NOT VELDOR_FUZZ AND CMAKE_BUILD_TYPE MATCHES "^(Release|RelWithDebInfo|MinSizeRel)$")
    set(VELDOR_FORTIFIED ON)
    target_compile_options(veldor_options INTERFACE -U_FORTIFY_SOURCE -D_FORTIFY_SOURCE=2)
  endif()
endif()

# The C++ runtime and GCC's support library are linked into the program,
# which then loads the C library alone: loading libstdc++ and libgcc_s took
# some half a millisecond of every run (a third of a run that reads
# nothing, near a tenth of a catch-up over 300 days), more than the
# program's own work on a day's log.  The sanitizers need them shared.
if(NOT WIN32 AND NOT VELDOR_SANITIZE AND NOT VELDOR_FUZZ)
  target_link_options(veldor_options INTERFACE -static-libstdc++ -static-libgcc)
endif()
