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

# Where the tests' and benchmarks' copy of the core library (tvm_bindings_tests,
# core/CMakeLists.txt) is built; the tests open it from there.
set(TVM_TESTS_CORE_DIR ${CMAKE_BINARY_DIR}/core-tests)

# `seconds` grown by the tests' time factor TVM_TEST_TIME_SCALE, as the
# tests grow their own bounds on waiting (tests/support/TimeScale.h), so that
# CTest's limit never ends a test the factor lets wait longer. Read when the
# tests are configured (scripts/test configures every run); a fraction is
# rounded up, unset or below 1 is 1.
function(tvm_scaled_timeout out seconds)
  set(scale 1)
  if("$ENV{TVM_TEST_TIME_SCALE}" MATCHES "^([0-9]+)(\\.([0-9]*))?$")
    set(scale ${CMAKE_MATCH_1})
    if(CMAKE_MATCH_3 MATCHES "[1-9]")
      math(EXPR scale "${scale} + 1")
    endif()
    if(scale LESS 1)
      set(scale 1)
    endif()
  endif()
  math(EXPR scaled "${seconds} * ${scale}")
  set(${out} ${scaled} PARENT_SCOPE)
endfunction()

# A test registered with CTest.
#   tvm_add_test(NAME name SOURCES ... LIBS ... [GTEST] [RUNNER runner]
#                [INCLUDES dir...] [DEFINITIONS def...] [DEPENDS target...] [LABELS ...]
#                [TIMEOUT seconds] [ENVIRONMENT modification...]
#                [SPLIT suite/parameter... suite.test... | group:function,...])
# Qt Test executables run offscreen against a fresh temporary documents folder,
# on the tests' copy of the core library (DEPENDS tvm_bindings builds it).
# With RUNNER, the test's sources join those of the other tests naming the same
# runner: one executable per area, compiled in batches across the area's
# folders and linked once (see tvm_add_test_runners). CTest still lists each
# test on its own: a Qt test runs its file's entry (TestEntries.h), a
# GoogleTest test the suites its sources define. TVM_TEST_RUNNERS=OFF gives
# every test an executable of its own. ENVIRONMENT adds to (and, being later,
# wins over) the tests' environment; TIMEOUT replaces the limit of 300 s; both grow
# by TVM_TEST_TIME_SCALE (tvm_scaled_timeout).
# A GoogleTest test gets one CTest entry per suite; SPLIT divides a suite
# too long to run as one entry: Membership/WebDav is an entry of the cases
# whose parameter's name starts with WebDav, CrashSafety.KillsWhileCreating
# one of the tests whose name starts so. A Qt test's SPLIT names groups of its
# functions, revoking:first,second, each an entry <test>.<group>, and the
# functions left over run as <test>.others.
function(tvm_add_test)
  cmake_parse_arguments(T "GTEST" "NAME;RUNNER;TIMEOUT" "SOURCES;LIBS;LABELS;INCLUDES;DEFINITIONS;DEPENDS;ENVIRONMENT;SPLIT" ${ARGN})
  if(NOT T_TIMEOUT)
    set(T_TIMEOUT 300)
  endif()
  if(T_RUNNER AND TVM_TEST_RUNNERS)
    set(runner ${T_RUNNER})
    set_property(GLOBAL APPEND PROPERTY TVM_TEST_RUNNERS ${runner})
    foreach(part SOURCES LIBS INCLUDES DEFINITIONS DEPENDS)
      set(values)
      foreach(value IN LISTS T_${part})
        if(part STREQUAL "SOURCES" OR part STREQUAL "INCLUDES")
          cmake_path(ABSOLUTE_PATH value BASE_DIRECTORY ${CMAKE_CURRENT_SOURCE_DIR} NORMALIZE)
        endif()
        list(APPEND values ${value})
      endforeach()
      set_property(GLOBAL APPEND PROPERTY TVM_RUNNER_${runner}_${part} ${values})
    endforeach()
    set_property(GLOBAL PROPERTY TVM_RUNNER_${runner}_GTEST ${T_GTEST})
  else()
    add_executable(${T_NAME} ${T_SOURCES})
    _tvm_test_target(${T_NAME} "${T_GTEST}" "${T_LIBS}" "${T_INCLUDES}" "${T_DEFINITIONS}" "${T_DEPENDS}")
    tvm_unity_build(${T_NAME})
    set(runner ${T_NAME})
  endif()
  if(T_GTEST)
    # One CTest entry per suite, named <test>.<suite>: a test's suites run
    # side by side, and each entry stays far below its time limit however
    # many cases its neighbours add.
    _tvm_gtest_suites(suites ${T_SOURCES})
    foreach(split IN LISTS T_SPLIT)
      string(REGEX REPLACE "[/.].*" "" named_suite "${split}")
      if(NOT named_suite IN_LIST suites)
        message(FATAL_ERROR "${T_NAME}: SPLIT ${split} names no suite of the test")
      endif()
    endforeach()
    foreach(suite IN LISTS suites)
      set(groups)
      set(named)
      foreach(split IN LISTS T_SPLIT)
        if(split MATCHES "^${suite}/(.+)$")
          # By the parameter's name.
          list(APPEND groups ${CMAKE_MATCH_1})
          list(APPEND named "*/${suite}.*/${CMAKE_MATCH_1}*")
        elseif(split MATCHES "^${suite}\\.(.+)$")
          # By the test's name.
          list(APPEND groups ${CMAKE_MATCH_1})
          list(APPEND named "${suite}.${CMAKE_MATCH_1}*:*/${suite}.${CMAKE_MATCH_1}*")
        endif()
      endforeach()
      if(NOT groups)
        _tvm_add_ctest(${T_NAME}.${suite} $<TARGET_FILE:${runner}> --gtest_filter=${suite}.*:*/${suite}.*)
      endif()
      foreach(group filter IN ZIP_LISTS groups named)
        _tvm_add_ctest(${T_NAME}.${suite}.${group} $<TARGET_FILE:${runner}> --gtest_filter=${filter})
      endforeach()
      # The cases no group names still run, so that a new parameter is
      # never left out.
      if(groups)
        list(JOIN named ":" named)
        _tvm_add_ctest(${T_NAME}.${suite}.others $<TARGET_FILE:${runner}> --gtest_filter=${suite}.*:*/${suite}.*-${named})
      endif()
    endforeach()
  else()
    if(T_RUNNER AND TVM_TEST_RUNNERS)
      set(command $<TARGET_FILE:${runner}> ${T_NAME})
    else()
      set(command ${T_NAME})
    endif()
    if(NOT T_SPLIT)
      _tvm_add_ctest(${T_NAME} ${command})
    endif()
    # A Qt test split by its functions: group:first,second is an entry of
    # those functions, and the functions no group names are one more entry.
    set(named)
    foreach(split IN LISTS T_SPLIT)
      if(NOT split MATCHES "^([A-Za-z0-9_]+):([A-Za-z0-9_,]+)$")
        message(FATAL_ERROR "${T_NAME}: SPLIT ${split} is not group:function,function")
      endif()
      string(REPLACE "," ";" functions "${CMAKE_MATCH_2}")
      _tvm_add_ctest(${T_NAME}.${CMAKE_MATCH_1} ${command} ${functions})
      list(APPEND named ${functions})
    endforeach()
    if(T_SPLIT)
      list(JOIN named "," named)
      _tvm_add_ctest(${T_NAME}.others ${command} -skipfunctions ${named})
    endif()
  endif()
endfunction()

# A CTest entry of tvm_add_test, run offscreen with the tests' environment;
# reads the caller's T_ arguments.
function(_tvm_add_ctest name)
  add_test(NAME ${name} COMMAND ${ARGN})
  tvm_scaled_timeout(timeout ${T_TIMEOUT})
  set_tests_properties(${name} PROPERTIES
    ENVIRONMENT_MODIFICATION
      "QT_QPA_PLATFORM=set:offscreen;TVM_TEST_DATA=set:${PROJECT_SOURCE_DIR}/tests/data;TVM_ASSETS=set:${PROJECT_SOURCE_DIR}/assets;ASAN_OPTIONS=set:detect_leaks=1:abort_on_error=0:detect_stack_use_after_return=1;LSAN_OPTIONS=set:suppressions=${PROJECT_SOURCE_DIR}/tests/lsan.supp:print_suppressions=0;UBSAN_OPTIONS=set:print_stacktrace=1:halt_on_error=1;CORELIB_NATIVE_LIB_DIR=set:${TVM_TESTS_CORE_DIR};TVM_KDF_PROFILE=set:test;${T_ENVIRONMENT}"
    TIMEOUT ${timeout}
    LABELS "${T_LABELS}")
endfunction()

# What every test executable, runner or not, is built with.
function(_tvm_test_target target gtest libs includes definitions depends)
  tvm_target_defaults(${target})
  target_precompile_headers(${target} REUSE_FROM tvm_test_pch)
  target_include_directories(${target} PRIVATE ${PROJECT_SOURCE_DIR}/tests/support ${includes})
  target_compile_definitions(${target} PRIVATE ${definitions})
  if(gtest)
    target_link_libraries(${target} PRIVATE ${libs} GTest::gtest GTest::gtest_main)
  else()
    target_link_libraries(${target} PRIVATE ${libs} Qt6::Test tvm_test_main)
    if(libs MATCHES "tvm_(bridge|model|widgets)")
      target_link_libraries(${target} PRIVATE tvm_test_fakes)
    endif()
  endif()
  # A test that opens the core library opens the tests' copy.
  if("tvm_bindings" IN_LIST depends)
    list(APPEND depends tvm_bindings_tests)
  endif()
  if(depends)
    add_dependencies(${target} ${depends})
  endif()
endfunction()

# The GoogleTest suites defined in the given sources.
function(_tvm_gtest_suites out)
  set(suites)
  foreach(source IN LISTS ARGN)
    if(NOT source MATCHES "\\.cpp$")
      continue()
    endif()
    cmake_path(ABSOLUTE_PATH source BASE_DIRECTORY ${CMAKE_CURRENT_SOURCE_DIR} NORMALIZE)
    file(STRINGS ${source} lines REGEX "^(TEST|TEST_F|TEST_P|TYPED_TEST)\\( *[A-Za-z0-9_]+")
    foreach(line IN LISTS lines)
      string(REGEX REPLACE "^[A-Z_]+\\( *([A-Za-z0-9_]+).*" "\\1" suite "${line}")
      list(APPEND suites ${suite})
    endforeach()
  endforeach()
  list(REMOVE_DUPLICATES suites)
  if(NOT suites)
    message(FATAL_ERROR "no GoogleTest suites in ${ARGN}")
  endif()
  set(${out} ${suites} PARENT_SCOPE)
endfunction()

# Makes the executable of every runner named by tvm_add_test. Call once,
# after every test is added. Sources are batched across the runner's
# folders, in path order, TVM_RUNNER_BATCH to a batch; each test file keeps
# its file-private names in a namespace of its own, so batch neighbours
# cannot clash.
function(tvm_add_test_runners)
  get_property(runners GLOBAL PROPERTY TVM_TEST_RUNNERS)
  list(REMOVE_DUPLICATES runners)
  foreach(runner IN LISTS runners)
    foreach(part SOURCES LIBS INCLUDES DEFINITIONS DEPENDS GTEST)
      get_property(${part} GLOBAL PROPERTY TVM_RUNNER_${runner}_${part})
      list(REMOVE_DUPLICATES ${part})
    endforeach()
    add_executable(${runner} ${SOURCES})
    _tvm_test_target(${runner} "${GTEST}" "${LIBS}" "${INCLUDES}" "${DEFINITIONS}" "${DEPENDS}")
    tvm_unity_build(${runner} BATCH ${TVM_RUNNER_BATCH} ACROSS_FOLDERS)
  endforeach()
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
# ACROSS_FOLDERS batches the target's sources in path order whatever their
# folder: the core and the libraries of src/, whose many small folders would otherwise
# each make a small batch that instantiates the same Qt templates again
# (about a third of their compile time), and the test runners.
#   tvm_unity_build(target [BATCH n] [ACROSS_FOLDERS])   (n: TVM_UNITY_BATCH by default)
function(tvm_unity_build target)
  cmake_parse_arguments(U "ACROSS_FOLDERS" "BATCH" "" ${ARGN})
  if(NOT TVM_UNITY_BUILD)
    return()
  endif()
  if(NOT U_BATCH)
    set(U_BATCH ${TVM_UNITY_BATCH})
  endif()
  get_target_property(sources ${target} SOURCES)
  get_target_property(source_dir ${target} SOURCE_DIR)
  list(FILTER sources INCLUDE REGEX "\\.cpp$")
  list(LENGTH sources count)
  if(count LESS 2)
    return()
  endif()
  list(SORT sources)
  foreach(source IN LISTS sources)
    if(U_ACROSS_FOLDERS)
      set(key ${target})
    else()
      cmake_path(ABSOLUTE_PATH source BASE_DIRECTORY ${source_dir} NORMALIZE OUTPUT_VARIABLE path)
      cmake_path(GET path PARENT_PATH folder)
      cmake_path(RELATIVE_PATH folder BASE_DIRECTORY ${PROJECT_SOURCE_DIR})
      string(MAKE_C_IDENTIFIER "${folder}" key)
    endif()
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
