# cmake -DQM_SOURCE_DIR=... -DQM_WORK=... -DQM_GENERATOR=... [-DQt6_DIR=...] [-DQM_CXX_COMPILER=...]
#       -P tst_buildtesting.cmake
#
# Configures the project with -DBUILD_TESTING=OFF, as packagers and parent
# projects do, and reads its targets and tests back: the program is there,
# no test program, test-support library or benchmark is, and CTest knows no
# test.

cmake_minimum_required(VERSION 3.25)

set(build ${QM_WORK}/build)
file(REMOVE_RECURSE ${QM_WORK})
# The targets come back through CMake's file API.
file(WRITE ${build}/.cmake/api/v1/query/codemodel-v2 "")
set(options -DBUILD_TESTING=OFF)
if(Qt6_DIR)
    list(APPEND options -DQt6_DIR=${Qt6_DIR})
endif()
if(QM_CXX_COMPILER)
    list(APPEND options -DCMAKE_CXX_COMPILER=${QM_CXX_COMPILER})
endif()
execute_process(COMMAND ${CMAKE_COMMAND} -S ${QM_SOURCE_DIR} -B ${build} -G ${QM_GENERATOR} ${options}
                RESULT_VARIABLE result OUTPUT_VARIABLE output ERROR_VARIABLE output)
if(NOT result EQUAL 0)
    message(FATAL_ERROR "The project does not configure with -DBUILD_TESTING=OFF:\n${output}")
endif()

file(GLOB index ${build}/.cmake/api/v1/reply/index-*.json)
file(READ "${index}" index)
string(JSON reply GET "${index}" reply codemodel-v2 jsonFile)
file(READ ${build}/.cmake/api/v1/reply/${reply} codemodel)
string(JSON targets GET "${codemodel}" configurations 0 targets)
string(JSON count LENGTH "${targets}")
math(EXPR last "${count} - 1")
set(names)
foreach(n RANGE ${last})
    string(JSON name GET "${targets}" ${n} name)
    list(APPEND names ${name})
endforeach()

set(faults)
if(NOT ppc-quillmark IN_LIST names)
    list(JOIN names ", " names)
    list(APPEND faults "the program ppc-quillmark is not among the targets: ${names}")
endif()
set(built_for_tests ${names})
list(FILTER built_for_tests INCLUDE REGEX "^tst_|_bench$|testsupport$")
if(built_for_tests)
    list(JOIN built_for_tests ", " built_for_tests)
    list(APPEND faults "targets of the tests are made: ${built_for_tests}")
endif()
execute_process(COMMAND ${CMAKE_CTEST_COMMAND} -N WORKING_DIRECTORY ${build}
                RESULT_VARIABLE result OUTPUT_VARIABLE listed ERROR_VARIABLE listed)
if(NOT listed MATCHES "Total Tests: 0")
    list(APPEND faults "CTest lists tests:\n${listed}")
endif()

if(faults)
    list(JOIN faults "\n" faults)
    message(FATAL_ERROR "With -DBUILD_TESTING=OFF:\n${faults}")
endif()
