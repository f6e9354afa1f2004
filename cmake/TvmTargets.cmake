# Helpers that keep each folder's CMakeLists short and free of shared lists.

# Sources of a library: every .cpp/.h below the given folders.
function(tvm_collect_sources out)
  set(files)
  foreach(dir IN LISTS ARGN)
    file(GLOB_RECURSE found CONFIGURE_DEPENDS
         ${CMAKE_CURRENT_SOURCE_DIR}/${dir}/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/${dir}/*.h)
    list(APPEND files ${found})
  endforeach()
  set(${out} ${files} PARENT_SCOPE)
endfunction()

# A test executable registered with CTest.
#   tvm_add_test(NAME name SOURCES ... LIBS ... [GTEST] [LABELS ...])
# Qt Test executables run offscreen against a fresh temporary documents folder.
function(tvm_add_test)
  cmake_parse_arguments(T "GTEST" "NAME" "SOURCES;LIBS;LABELS" ${ARGN})
  add_executable(${T_NAME} ${T_SOURCES})
  tvm_target_defaults(${T_NAME})
  tvm_unity_build(${T_NAME})
  target_precompile_headers(${T_NAME} REUSE_FROM tvm_test_pch)
  target_include_directories(${T_NAME} PRIVATE ${PROJECT_SOURCE_DIR}/tests/support)
  if(T_GTEST)
    target_link_libraries(${T_NAME} PRIVATE ${T_LIBS} GTest::gtest GTest::gtest_main)
  else()
    target_link_libraries(${T_NAME} PRIVATE ${T_LIBS} Qt6::Test)
    if(T_LIBS MATCHES "tvm_(bridge|model|widgets)")
      target_link_libraries(${T_NAME} PRIVATE tvm_test_fakes)
    endif()
  endif()
  add_test(NAME ${T_NAME} COMMAND ${T_NAME})
  set_tests_properties(${T_NAME} PROPERTIES
    ENVIRONMENT_MODIFICATION
      "QT_QPA_PLATFORM=set:offscreen;TVM_TEST_DATA=set:${PROJECT_SOURCE_DIR}/tests/data;TVM_ASSETS=set:${PROJECT_SOURCE_DIR}/assets;ASAN_OPTIONS=set:detect_leaks=1:abort_on_error=0:detect_stack_use_after_return=0;LSAN_OPTIONS=set:suppressions=${PROJECT_SOURCE_DIR}/tests/lsan.supp:print_suppressions=0;UBSAN_OPTIONS=set:print_stacktrace=1:halt_on_error=1;CORELIB_NATIVE_LIB_DIR=set:${CMAKE_BINARY_DIR}/bin;TVM_KDF_PROFILE=set:test"
    TIMEOUT 300
    LABELS "${T_LABELS}")
endfunction()

# Precompiles the library headers that nearly every source of a target
# includes, so that each source no longer parses them again. Only headers from
# outside the project go in: a source still has to include what it uses.
#   tvm_precompile(target [QTGUI] [QCORO] [SODIUM])
function(tvm_precompile target)
  cmake_parse_arguments(P "QTGUI;QCORO;SODIUM" "" "" ${ARGN})
  set(headers <QtCore> <optional> <vector> <memory> <functional> <utility> <stdexcept>
              <algorithm> <variant> <string_view>)
  if(P_QTGUI)
    list(APPEND headers <QtGui>)
  endif()
  if(P_QCORO)
    list(APPEND headers <QCoro/QCoroTask> <QCoro/QCoroFuture>)
  endif()
  if(P_SODIUM)
    list(APPEND headers <sodium.h>)
  endif()
  target_precompile_headers(${target} PRIVATE ${headers})
endfunction()

# Fails the configuration when one of the targets links the forbidden library,
# directly or through any library it links. Checked once everything is
# configured, so that links added later (in other folders too) count.
#   tvm_require_no_link(forbidden target...)
function(tvm_require_no_link forbidden)
  foreach(target IN LISTS ARGN)
    # The arguments are put in now: a deferred call would read them at its own time.
    cmake_language(EVAL CODE "cmake_language(DEFER DIRECTORY \"${CMAKE_SOURCE_DIR}\"
                              CALL _tvm_check_no_link \"${forbidden}\" \"${target}\")")
  endforeach()
endfunction()

function(_tvm_check_no_link forbidden target)
  set(pending ${target})
  set(seen)
  while(pending)
    list(POP_FRONT pending current)
    if(current IN_LIST seen)
      continue()
    endif()
    list(APPEND seen ${current})
    if(current STREQUAL forbidden)
      message(FATAL_ERROR "${target} links ${forbidden}; it must stay free of it")
    endif()
    if(NOT TARGET ${current})
      continue()
    endif()
    get_target_property(aliased ${current} ALIASED_TARGET)
    if(aliased)
      list(APPEND pending ${aliased})
      continue()
    endif()
    set(links)
    get_target_property(imported ${current} IMPORTED)
    if(NOT imported)
      get_target_property(direct ${current} LINK_LIBRARIES)
      if(direct)
        list(APPEND links ${direct})
      endif()
    endif()
    get_target_property(interface ${current} INTERFACE_LINK_LIBRARIES)
    if(interface)
      list(APPEND links ${interface})
    endif()
    foreach(link IN LISTS links)
      # $<LINK_ONLY:x> and the like: the library named inside counts as well.
      string(REGEX REPLACE "^\\$<[A-Z_]+:(.*)>$" "\\1" link "${link}")
      list(APPEND pending ${link})
    endforeach()
  endwhile()
endfunction()

# Compiles a target's sources in batches: most of our sources are short, and
# a batch parses the headers they share and instantiates their templates once
# instead of once per source. Batches are made per folder, in name order, so
# that a file added in one folder only changes the batches of that folder.
# Names private to a file (anonymous namespaces, static functions) share
# the batch with their neighbours' and must therefore differ from theirs.
# A source that cannot share a batch is taken out with
# set_source_files_properties(<file> PROPERTIES SKIP_UNITY_BUILD_INCLUSION ON).
# TVM_UNITY_BUILD=OFF compiles every source on its own (for example to check
# that each source includes what it uses).
#   tvm_unity_build(target [BATCH n])
function(tvm_unity_build target)
  cmake_parse_arguments(U "" "BATCH" "" ${ARGN})
  if(NOT TVM_UNITY_BUILD)
    return()
  endif()
  if(NOT U_BATCH)
    set(U_BATCH 12)
  endif()
  get_target_property(sources ${target} SOURCES)
  get_target_property(source_dir ${target} SOURCE_DIR)
  list(FILTER sources INCLUDE REGEX "\\.cpp$")
  list(LENGTH sources count)
  if(count LESS 2)
    return()
  endif()
  list(SORT sources)
  set(folder_counts)
  foreach(source IN LISTS sources)
    cmake_path(ABSOLUTE_PATH source BASE_DIRECTORY ${source_dir} NORMALIZE OUTPUT_VARIABLE path)
    cmake_path(GET path PARENT_PATH folder)
    cmake_path(RELATIVE_PATH folder BASE_DIRECTORY ${PROJECT_SOURCE_DIR})
    string(MAKE_C_IDENTIFIER "${folder}" key)
    if(NOT DEFINED count_${key})
      set(count_${key} 0)
    endif()
    math(EXPR batch "${count_${key}} / ${U_BATCH}")
    math(EXPR count_${key} "${count_${key}} + 1")
    set_source_files_properties(${source} TARGET_DIRECTORY ${target} PROPERTIES
                                UNITY_GROUP "${key}_${batch}")
  endforeach()
  set_target_properties(${target} PROPERTIES UNITY_BUILD ON UNITY_BUILD_MODE GROUP)
  if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
    # GCC warns when a type from a header holds one from an anonymous
    # namespace; in a batch every source counts as a header, so the warning
    # would fire on sources that are fine on their own.
    target_compile_options(${target} PRIVATE -Wno-subobject-linkage)
  endif()
endfunction()
