# Compiler launcher, warnings and sanitizers shared by every target of ours.
find_program(TVM_CCACHE ccache)
if(TVM_CCACHE)
  # Precompiled headers need these sloppiness settings to be cached at all.
  set(CMAKE_CXX_COMPILER_LAUNCHER
      ${CMAKE_COMMAND} -E env CCACHE_SLOPPINESS=pch_defines,time_macros,include_file_mtime,include_file_ctime
      ${TVM_CCACHE})
  set(CMAKE_C_COMPILER_LAUNCHER ${CMAKE_CXX_COMPILER_LAUNCHER})
endif()

# A faster linker than the default one when the machine has it: the test
# build links dozens of executables with full debug information, and with the
# default linker those links take a large share of a cold build.
if(NOT TVM_LINKER)
  foreach(candidate lld mold)
    find_program(TVM_LINKER_${candidate} NAMES ld.${candidate})
    if(TVM_LINKER_${candidate})
      set(TVM_LINKER ${candidate})
      break()
    endif()
  endforeach()
endif()
set(TVM_LINKER ${TVM_LINKER} CACHE STRING "Linker passed to -fuse-ld (mold, lld, bfd, gold)")
if(TVM_LINKER)
  include(CheckLinkerFlag)
  check_linker_flag(CXX -fuse-ld=${TVM_LINKER} TVM_HAS_LINKER_${TVM_LINKER})
  if(TVM_HAS_LINKER_${TVM_LINKER})
    add_link_options(-fuse-ld=${TVM_LINKER})
  endif()
endif()

if(CMAKE_GENERATOR MATCHES "Ninja")
  # Keep the heaviest links from running side by side on small machines.
  set_property(GLOBAL APPEND PROPERTY JOB_POOLS link_pool=2)
  set(CMAKE_JOB_POOL_LINK link_pool)
endif()

set(TVM_WARNINGS -Wall -Wextra)
set(TVM_SANITIZER_FLAGS)
if(TVM_SANITIZE)
  set(TVM_SANITIZER_FLAGS -fsanitize=address,undefined -fno-sanitize-recover=undefined
                          -fno-sanitize=vptr -fno-omit-frame-pointer)
  add_compile_options(${TVM_SANITIZER_FLAGS})
  add_link_options(${TVM_SANITIZER_FLAGS})
  # The sanitizer build is the test build: its reports need file and line
  # (the line tables of -g1), not the types and local variables of full debug
  # information, which made up most of each test executable and of its link.
  # Turn TVM_FULL_DEBUG_INFO on to step through it in a debugger.
  option(TVM_FULL_DEBUG_INFO "Full debug information in the sanitizer build" OFF)
  if(NOT TVM_FULL_DEBUG_INFO AND CMAKE_BUILD_TYPE STREQUAL "Debug")
    add_compile_options(-g1)
  endif()
endif()

# Applied to our own targets only; third-party headers come in as system headers.
function(tvm_target_defaults target)
  target_compile_options(${target} PRIVATE ${TVM_WARNINGS})
endfunction()

# The Qt layers above the bridge (model, catalogue, screens) keep the
# sanitizers but two of the undefined-behaviour checks: a null and an
# alignment test wrapped around every member access. AddressSanitizer already
# stops on a null dereference with a full report, x86 does not fault on a
# misaligned read, and these layers never reinterpret bytes (the codec and
# the core, which do, keep both checks). The two cost about a quarter of
# these layers' compile time at -O0.
function(tvm_qt_layer target)
  if(TVM_SANITIZE)
    target_compile_options(${target} PRIVATE -fno-sanitize=null,alignment)
  endif()
endfunction()
