# qs_add_benchmark(NAME name SOURCES ... LIBS ... [WIDGETS])
# A Google Benchmark executable in build/bench with the shared main: a Qt
# application (QApplication on the offscreen platform with WIDGETS, else
# QCoreApplication), then the benchmarks named on the command line.
function(qs_add_benchmark)
  cmake_parse_arguments(B "WIDGETS" "NAME" "SOURCES;LIBS" ${ARGN})
  add_executable(${B_NAME} ${B_SOURCES} ${PROJECT_SOURCE_DIR}/quizstage/core/bench/benchmain.cpp)
  target_link_libraries(${B_NAME} PRIVATE ${B_LIBS} benchmark::benchmark Qt6::Core)
  if(B_WIDGETS)
    target_link_libraries(${B_NAME} PRIVATE Qt6::Widgets)
    target_compile_definitions(${B_NAME} PRIVATE QS_BENCH_WIDGETS)
  endif()
  set_target_properties(${B_NAME} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/bench)
endfunction()
