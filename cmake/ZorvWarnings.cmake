# Shared warning flags for every target of the project. Designated initialisers
# that name only some members are the house style, so g++'s warning about the
# members left to their defaults is off.
function(zorv_target_warnings target)
  target_compile_options(${target} PRIVATE -Wall -Wextra -Wno-unused-parameter -Wno-missing-field-initializers)
endfunction()


# A GoogleTest executable made of every .cpp in the given test folder, linked with
# the libraries named after it. Optional, after those: SOURCES (files from other
# folders, such as a shared main), EXCLUDE (files of the folder that are programs
# of their own, not tests) and ENVIRONMENT (set for every test: the widget tests
# run on Qt's offscreen platform).
function(zorv_add_test_executable name dir)
  cmake_parse_arguments(PARSE_ARGV 2 arg "" "" "SOURCES;EXCLUDE;ENVIRONMENT")
  file(GLOB_RECURSE srcs CONFIGURE_DEPENDS ${dir}/*.cpp)
  foreach(excluded ${arg_EXCLUDE})
    list(REMOVE_ITEM srcs ${dir}/${excluded})
  endforeach()
  add_executable(${name} ${srcs} ${arg_SOURCES})
  target_link_libraries(${name} PRIVATE ${arg_UNPARSED_ARGUMENTS} GTest::gtest GTest::gtest_main GTest::gmock)
  zorv_target_warnings(${name})
  set(properties TIMEOUT 600)
  if(arg_ENVIRONMENT)
    list(APPEND properties ENVIRONMENT "${arg_ENVIRONMENT}")
  endif()
  gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60 PROPERTIES ${properties})
endfunction()
