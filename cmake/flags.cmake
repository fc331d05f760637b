# Compiler settings shared by every target.
find_program(CCACHE_PROGRAM ccache)
if(CCACHE_PROGRAM)
  set(CMAKE_CXX_COMPILER_LAUNCHER ${CCACHE_PROGRAM})
  set(CMAKE_C_COMPILER_LAUNCHER ${CCACHE_PROGRAM})
endif()

if(NOT CMAKE_BUILD_TYPE AND NOT CMAKE_CONFIGURATION_TYPES)
  set(CMAKE_BUILD_TYPE RelWithDebInfo CACHE STRING "Build type" FORCE)
endif()

# clang links with lld where it is installed: the sanitizer builds link a hundred programs against
# the whole engine, which the system linker takes about three times as long for.
if(CMAKE_CXX_COMPILER_ID MATCHES "Clang")
  find_program(VNTA_LLD_PROGRAM ld.lld)
  if(VNTA_LLD_PROGRAM)
    add_link_options(-fuse-ld=lld)
  endif()
endif()

# Determinism: no fused multiply-add contraction, no fast-math, IEEE semantics.
add_compile_options(-Wall -Wextra -ffp-contract=off -fno-fast-math)
# GCC 12 reports false -Wrestrict overlaps inside std::string at -O2 and above.
if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
  add_compile_options(-Wno-restrict)
endif()

# Link-time optimisation for the optimised builds of the programs: the same results, fewer
# instructions. Not with the sanitizers, whose builds stay quick to link.
if(VNTA_LTO AND NOT VNTA_SANITIZE AND NOT VNTA_TSAN AND NOT VNTA_FUZZ AND CMAKE_BUILD_TYPE MATCHES "^(Release|RelWithDebInfo)$")
  include(CheckIPOSupported)
  check_ipo_supported(RESULT vnta_lto_supported OUTPUT vnta_lto_output LANGUAGES C CXX)
  if(vnta_lto_supported)
    set(CMAKE_INTERPROCEDURAL_OPTIMIZATION ON)
    # The link sees every translation unit at once: two different definitions of one class or one
    # declaration read with two types are faults, whatever VNTA_WERROR says.
    if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
      add_link_options(-Werror=odr -Werror=lto-type-mismatch)
    endif()
  else()
    message(STATUS "Link-time optimisation not available: ${vnta_lto_output}")
  endif()
endif()

if(VNTA_WERROR)
  add_compile_options(-Werror)
endif()

if(VNTA_FUZZ)
  if(NOT CMAKE_CXX_COMPILER_ID MATCHES "Clang")
    message(FATAL_ERROR "VNTA_FUZZ needs clang")
  endif()
  # The fuzz targets run under the sanitizers: undefined behaviour stops a target like any other
  # finding. The same objects serve the tests when both are built in one folder, so the coverage
  # the fuzzer follows is the edge counters alone: the comparison callbacks would make every
  # test several times slower.
  set(VNTA_SANITIZE ON)
  add_compile_options(-fsanitize-coverage=inline-8bit-counters,pc-table)
endif()

if(VNTA_SANITIZE)
  add_compile_options(-fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
  add_link_options(-fsanitize=address,undefined)
endif()

if(VNTA_TSAN)
  if(VNTA_SANITIZE)
    message(FATAL_ERROR "VNTA_TSAN and VNTA_SANITIZE (or VNTA_FUZZ) exclude each other")
  endif()
  add_compile_options(-fsanitize=thread -fno-omit-frame-pointer)
  add_link_options(-fsanitize=thread)
endif()
