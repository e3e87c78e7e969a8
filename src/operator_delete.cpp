// The program makes nothing with new.  Its classes with virtual
// destructors still name operator delete, in the destructors that delete
// (which nothing calls); defined here, the program needs no C++ runtime
// library to run (cmake/options.cmake).
#include <cstddef>
#include <cstdlib>

void operator delete(void* object) noexcept { std::free(object); }
void operator delete(void* object, std::size_t) noexcept { std::free(object); }
