# The program's layers, from the bottom: platform (the operating system's
# services), textio (DOS text streams and the console, over the platform's
# interfaces), check (the tool's logic) and the executable.  Each layer sees
# only its own folder and what the layers it links give it.
#
# Sources name headers from src/ ("textio/text_stream.h"), but no layer gets
# src/ itself as an include folder.  Each gets an include root in the build
# tree, build/.../include/TARGET, that holds symbolic links to just the
# folders or headers that it gives its users.  A header of a layer that a
# target does not link is then no file at all for that target, and an
# include of it stops the build (the layer probes in tests/ check this).

# veldor_layer_root(TARGET FOLDER): TARGET and what links it see the whole
# of src/FOLDER as "FOLDER/...".
function(veldor_layer_root target folder)
  set(root ${PROJECT_BINARY_DIR}/include/${target})
  file(MAKE_DIRECTORY ${root})
  file(CREATE_LINK ${PROJECT_SOURCE_DIR}/src/${folder} ${root}/${folder} SYMBOLIC)
  target_include_directories(${target} PUBLIC ${root})
endfunction()

# veldor_layer_headers(TARGET FOLDER HEADER...): TARGET, an INTERFACE
# library, gives what links it these headers of src/FOLDER and no others.
function(veldor_layer_headers target folder)
  set(root ${PROJECT_BINARY_DIR}/include/${target})
  file(REMOVE_RECURSE ${root})  # a header taken off the list is gone too
  file(MAKE_DIRECTORY ${root}/${folder})
  foreach(header IN LISTS ARGN)
    file(CREATE_LINK ${PROJECT_SOURCE_DIR}/src/${folder}/${header} ${root}/${folder}/${header} SYMBOLIC)
  endforeach()
  target_include_directories(${target} INTERFACE ${root})
endfunction()
