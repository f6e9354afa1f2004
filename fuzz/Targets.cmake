# The fuzz targets: fuzz/fuzz_NAME.cpp, seeded from fuzz/corpus/NAME.
file(GLOB TVM_FUZZ_HARNESSES CONFIGURE_DEPENDS ${CMAKE_CURRENT_LIST_DIR}/fuzz_*.cpp)
set(TVM_FUZZ_TARGETS)
foreach(harness IN LISTS TVM_FUZZ_HARNESSES)
  get_filename_component(stem ${harness} NAME_WE)
  string(REGEX REPLACE "^fuzz_" "" name ${stem})
  list(APPEND TVM_FUZZ_TARGETS ${name})
endforeach()
list(SORT TVM_FUZZ_TARGETS)
