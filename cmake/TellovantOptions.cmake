# Compiler flags shared by every target of the project, carried by the interface target tv_flags.
add_library(tv_flags INTERFACE)
target_compile_options(tv_flags INTERFACE -Wall -Wextra -Wpedantic -Wshadow -Wnon-virtual-dtor
  -Wno-unused-parameter)
if(TV_WERROR)
  target_compile_options(tv_flags INTERFACE -Werror)
endif()
target_include_directories(tv_flags INTERFACE ${PROJECT_SOURCE_DIR} ${PROJECT_SOURCE_DIR}/include)

if(TV_SANITIZE STREQUAL "address")
  set(_san -fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
elseif(TV_SANITIZE STREQUAL "thread")
  set(_san -fsanitize=thread -fno-omit-frame-pointer)
elseif(NOT TV_SANITIZE STREQUAL "")
  message(FATAL_ERROR "TV_SANITIZE must be empty, address or thread")
endif()
if(_san)
  # Line tables are all a sanitizer report needs; full debug info makes every test program
  # about 200 MB and the whole build several gigabytes.
  add_compile_options(${_san} -g1)
  add_link_options(${_san})
endif()

if(TV_FUZZ)
  if(NOT CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
    message(FATAL_ERROR "TV_FUZZ needs clang")
  endif()
  add_compile_options(-fsanitize=fuzzer-no-link,address,undefined -fno-omit-frame-pointer)
  add_link_options(-fsanitize=address,undefined)
endif()

# Sanitizer builds link the project's libraries as shared objects, so that twenty test programs do not
# each carry their own instrumented copy of the whole core.
if(TV_SHARED_LIBS)
  set(TV_LIBRARY_KIND SHARED)
else()
  set(TV_LIBRARY_KIND STATIC)
endif()

# tv_glob_sources(<var> <dir>): every .cpp below <dir>, kept in sync with the tree at build time.
function(tv_glob_sources var dir)
  file(GLOB_RECURSE _srcs CONFIGURE_DEPENDS ${dir}/*.cpp)
  set(${var} ${_srcs} PARENT_SCOPE)
endfunction()

# tv_add_library(<name> <dir> [LINKS ...]): a static library of every .cpp below <dir>,
# or an interface target while the folder holds no source yet. The project's flags reach the targets
# of this build only, never a host that links an installed library.
function(tv_add_library name dir)
  cmake_parse_arguments(ARG "" "" "LINKS" ${ARGN})
  tv_glob_sources(_srcs ${dir})
  if(_srcs)
    add_library(${name} ${TV_LIBRARY_KIND} ${_srcs})
    target_link_libraries(${name} PUBLIC $<BUILD_INTERFACE:tv_flags> ${ARG_LINKS})
  else()
    add_library(${name} INTERFACE)
    target_link_libraries(${name} INTERFACE $<BUILD_INTERFACE:tv_flags> ${ARG_LINKS})
  endif()
endfunction()
