// Built as a source of one layer, with that layer's include folders, this
// includes a header that the layer must not see; its build has to stop at
// the include.  tests/CMakeLists.txt says which layer and header.
#include VELDOR_PROBE_HEADER
