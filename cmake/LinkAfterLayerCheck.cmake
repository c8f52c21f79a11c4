# cmake -DQM_LAYER_DATA=<file> -P LinkAfterLayerCheck.cmake -- <link command>
#
# The layer check of a target that qm_library did not make (the program), run
# as the launcher of its linker: CheckLayerIncludes.cmake checks what the
# compiler opened for the target's objects, and only when it passes does the
# link command that follows "--" run. CMake adds a PRE_LINK step, as
# qm_library does, only from the folder that made the target, but lets
# qm_check_layers set a target's launcher from any folder.

cmake_minimum_required(VERSION 3.25)

include(${CMAKE_CURRENT_LIST_DIR}/CheckLayerIncludes.cmake)

set(_qm_link)
set(_qm_after FALSE)
math(EXPR _qm_last "${CMAKE_ARGC} - 1")
foreach(n RANGE ${_qm_last})
    if(_qm_after)
        list(APPEND _qm_link "${CMAKE_ARGV${n}}")
    elseif(CMAKE_ARGV${n} STREQUAL "--")
        set(_qm_after TRUE)
    endif()
endforeach()
if(NOT _qm_link)
    message(FATAL_ERROR "LinkAfterLayerCheck: no link command given (after --)")
endif()
execute_process(COMMAND ${_qm_link} RESULT_VARIABLE _qm_result)
if(NOT _qm_result EQUAL 0)
    message(FATAL_ERROR "${QM_LIBRARY}: the link failed (${_qm_result})")
endif()
