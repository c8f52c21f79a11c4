# Common settings for every target of the project.
function(qm_target_defaults target)
    target_compile_options(${target} PRIVATE -Wall -Wextra -Wpedantic)
    if(QUILLMARK_WERROR)
        target_compile_options(${target} PRIVATE -Werror)
    endif()
    target_compile_definitions(${target} PRIVATE
        QT_NO_URL_CAST_FROM_STRING)
endfunction()

# qm_library(name SOURCES ... LIBS ...): a static library whose headers are
# reached as <folder/Header.h> from the project root. Every such library must
# have its line in qm_check_layers, which checks its links and the headers its
# objects open.
function(qm_library name)
    cmake_parse_arguments(QL "" "" "SOURCES;LIBS" ${ARGN})
    add_library(${name} STATIC ${QL_SOURCES})
    target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR} ${PROJECT_BINARY_DIR}/generated)
    target_link_libraries(${name} PUBLIC ${QL_LIBS})
    qm_target_defaults(${name})
    set_property(GLOBAL APPEND PROPERTY QM_LIBRARIES ${name})
    # The layer check of what the compiler opened (qm_check_layers writes its data).
    add_custom_command(TARGET ${name} PRE_LINK
        COMMAND ${CMAKE_COMMAND} -DQM_LAYER_DATA=${PROJECT_BINARY_DIR}/layers/${name}.cmake
                -P ${CMAKE_CURRENT_FUNCTION_LIST_DIR}/CheckLayerIncludes.cmake
        COMMENT "Checking the headers ${name} opened against its links"
        VERBATIM)
endfunction()

# qm_test(name SOURCES ... LIBS ...): a QtTest executable registered with CTest,
# run on the offscreen platform with every location redirected by the test itself.
# The browser engine of the landing-page tab refuses its sandbox as root,
# which CI runs as: any test that shows the tab needs it switched off.
function(qm_test name)
    cmake_parse_arguments(QT "" "" "SOURCES;LIBS" ${ARGN})
    add_executable(${name} ${QT_SOURCES})
    set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests)
    target_link_libraries(${name} PRIVATE Qt6::Test qm_testsupport ${QT_LIBS})
    qm_target_defaults(${name})
    add_test(NAME ${name} COMMAND ${name})
    set_tests_properties(${name} PROPERTIES
        ENVIRONMENT "QT_QPA_PLATFORM=offscreen;QUILLMARK_TEST=1;QTWEBENGINE_DISABLE_SANDBOX=1"
        TIMEOUT 300)
endfunction()

# The target a link item names, "" when it names none (a flag, a file, the
# marker of a link made from another folder). Generator expressions are
# looked through: a link that holds only under a condition still counts.
function(_qm_link_target item out)
    set(${out} "" PARENT_SCOPE)
    while(item MATCHES "^\\$<([A-Za-z_]+|\\$<[^<>]*>):(.*)>$")
        set(item "${CMAKE_MATCH_2}")
    endwhile()
    if(NOT item OR NOT TARGET "${item}")
        return()
    endif()
    get_target_property(aliased "${item}" ALIASED_TARGET)
    if(aliased)
        set(item "${aliased}")
    endif()
    set(${out} "${item}" PARENT_SCOPE)
endfunction()

# Every target that <target> links, directly or through any other target
# (the project's, interface ones, Qt's), in <out>; for each, the target that
# links it in _qm_via_<target>_<link> of the caller.
function(_qm_links_reached target out)
    set(reached)
    set(queue ${target})
    while(queue)
        list(POP_FRONT queue current)
        set(direct)
        get_target_property(imported ${current} IMPORTED)
        if(NOT imported)
            get_target_property(direct ${current} LINK_LIBRARIES)
        endif()
        get_target_property(passed ${current} INTERFACE_LINK_LIBRARIES)
        foreach(item IN LISTS direct passed)
            _qm_link_target("${item}" link)
            if(link AND NOT link STREQUAL target AND NOT link IN_LIST reached)
                list(APPEND reached ${link})
                list(APPEND queue ${link})
                set(_qm_via_${target}_${link} ${current} PARENT_SCOPE)
            endif()
        endforeach()
    endwhile()
    set(${out} ${reached} PARENT_SCOPE)
endfunction()

# " (through a, b)" for a link that <target> reaches through other targets.
function(_qm_link_route target link out)
    set(route)
    set(via "${_qm_via_${target}_${link}}")
    while(via AND NOT via STREQUAL target)
        list(PREPEND route ${via})
        set(via "${_qm_via_${target}_${via}}")
    endwhile()
    if(route)
        list(JOIN route ", " route)
        set(${out} " (through ${route})" PARENT_SCOPE)
    else()
        set(${out} "" PARENT_SCOPE)
    endif()
endfunction()

# The targets, or with IMPORTED the imported targets, of <dir> and the folders below it.
function(_qm_targets_below dir out)
    if(ARGN STREQUAL "IMPORTED")
        get_property(targets DIRECTORY ${dir} PROPERTY IMPORTED_TARGETS)
    else()
        get_property(targets DIRECTORY ${dir} PROPERTY BUILDSYSTEM_TARGETS)
    endif()
    get_property(subdirs DIRECTORY ${dir} PROPERTY SUBDIRECTORIES)
    foreach(sub IN LISTS subdirs)
        _qm_targets_below(${sub} more ${ARGN})
        list(APPEND targets ${more})
    endforeach()
    set(${out} ${targets} PARENT_SCOPE)
endfunction()

# The files a target holds (its SOURCES), as absolute paths.
function(_qm_target_files target out)
    set(files)
    get_target_property(sources ${target} SOURCES)
    get_target_property(base ${target} SOURCE_DIR)
    foreach(source IN LISTS sources)
        if(source AND NOT source MATCHES "\\$<")
            get_filename_component(path "${source}" ABSOLUTE BASE_DIR "${base}")
            list(APPEND files "${path}")
        endif()
    endforeach()
    set(${out} ${files} PARENT_SCOPE)
endfunction()

# `set(<name> ...)` for a script, each value taken literally.
function(_qm_script_list name out)
    set(text "set(${name}")
    foreach(value IN LISTS ARGN)
        string(APPEND text "\n    [==[${value}]==]")
    endforeach()
    set(${out} "${text})\n" PARENT_SCOPE)
endfunction()

# The Qt modules the build knows (Qt6::Widgets, ...), each with the folder of its headers.
function(_qm_qt_modules modules_out dirs_out)
    _qm_targets_below(${PROJECT_SOURCE_DIR} imported IMPORTED)
    list(REMOVE_DUPLICATES imported)
    set(modules)
    set(dirs)
    foreach(target IN LISTS imported)
        if(target MATCHES "Private$" OR NOT TARGET ${target} OR NOT target MATCHES "^Qt6::([A-Za-z0-9]+)$")
            continue()
        endif()
        set(folder "Qt${CMAKE_MATCH_1}")
        get_target_property(includes ${target} INTERFACE_INCLUDE_DIRECTORIES)
        foreach(dir IN LISTS includes)
            get_filename_component(name "${dir}" NAME)
            if(name STREQUAL folder)
                list(APPEND modules ${target})
                list(APPEND dirs "${dir}")
                break()
            endif()
        endforeach()
    endforeach()
    set(${modules_out} ${modules} PARENT_SCOPE)
    set(${dirs_out} ${dirs} PARENT_SCOPE)
endfunction()

# The compiler's flags that <target>'s headers are opened with when none of
# its objects opens them (the language standard, the build type's flags);
# its include folders and definitions come from the generated data.
function(_qm_preprocess_flags target out)
    set(flags)
    get_target_property(standard ${target} CXX_STANDARD)
    if(standard)
        get_target_property(extensions ${target} CXX_EXTENSIONS)
        if(extensions OR extensions MATCHES "NOTFOUND$")
            list(APPEND flags ${CMAKE_CXX${standard}_EXTENSION_COMPILE_OPTION})
        else()
            list(APPEND flags ${CMAKE_CXX${standard}_STANDARD_COMPILE_OPTION})
        endif()
    endif()
    string(TOUPPER "${CMAKE_BUILD_TYPE}" type)
    separate_arguments(more UNIX_COMMAND "${CMAKE_CXX_FLAGS} ${CMAKE_CXX_FLAGS_${type}}")
    list(APPEND flags ${more} ${CMAKE_CXX_COMPILE_OPTIONS_PIC})
    set(${out} ${flags} PARENT_SCOPE)
endfunction()

# Which of <targets>, each of which lists <file> among its SOURCES, <file>
# belongs to: the one made (by the CMakeLists.txt of) the folder nearest above
# the file, as a library's own folder holds its files and research/ does not
# hold those of campaign/. The configuration stops when none of them is made
# in a folder that holds the file, or two of them in the nearest one.
function(_qm_file_owner file targets out)
    set(nearest)
    set(nearest_dir)
    foreach(target IN LISTS targets)
        get_target_property(dir ${target} SOURCE_DIR)
        string(FIND "${file}" "${dir}/" at)
        string(LENGTH "${dir}" length)
        string(LENGTH "${nearest_dir}" nearest_length)
        if(NOT at EQUAL 0 OR length LESS nearest_length)
            continue()
        elseif(length GREATER nearest_length)
            set(nearest)
            set(nearest_dir "${dir}")
        endif()
        list(APPEND nearest ${target})
    endforeach()
    list(LENGTH nearest count)
    if(count EQUAL 1)
        set(${out} ${nearest} PARENT_SCOPE)
        return()
    endif()
    file(RELATIVE_PATH shown ${PROJECT_SOURCE_DIR} "${file}")
    list(JOIN targets " and " listing)
    if("${nearest}" STREQUAL "${targets}")
        set(why "are made in the same folder")
    elseif(nearest)
        list(JOIN nearest " and " nearest)
        set(why "${nearest} are made in the same folder, the nearest that holds it")
    else()
        set(why "none of them is made in a folder that holds it")
    endif()
    message(FATAL_ERROR "Which library ${shown} belongs to is not clear: ${listing} list it among their SOURCES "
                        "and ${why}. A file belongs to one library, the one made in the folder nearest above it: "
                        "list it in the SOURCES of that library only")
endfunction()

# Makes every target with a line in qm_check_layers check, when it is linked,
# that each header the compiler opened for its objects belongs to a target it
# links or to a Qt module it links: cmake/CheckLayerIncludes.cmake reads the
# dependency file the compiler writes beside each object, so a header named
# through a macro or opened by another header counts as much as one named in
# an #include line. qm_library runs the check before the library is linked
# (PRE_LINK); CMake adds such a step only from the folder that made the
# target, so the program and any other target that CMake links rather than
# archives run it as the launcher of their linker (LinkAfterLayerCheck.cmake),
# which any folder may set. A target that failed is linked, and so checked,
# again on the next build. When the rule (the links, the files each target
# holds) or one of the target's headers changes, what was compiled before is
# checked again before the target builds, and a target it fails is linked
# again: a header that none of its objects opens changes no object. Runs once
# every folder of the project has made its targets.
function(_qm_check_includes)
    cmake_parse_arguments(QC "" "" "CHECKED;GUI_FREE" ${ARGN})
    if(NOT CMAKE_CXX_DEPENDS_USE_COMPILER OR NOT CMAKE_CXX_DEPFILE_FORMAT STREQUAL "gcc")
        message(FATAL_ERROR "The layer check reads the dependency file that the compiler writes beside each object, "
                            "which the ${CMAKE_GENERATOR} generator does not keep: configure with -G \"Unix Makefiles\" "
                            "and leave CMAKE_DEPENDS_USE_COMPILER on")
    endif()
    set(out ${PROJECT_BINARY_DIR}/layers)
    set(script ${CMAKE_CURRENT_FUNCTION_LIST_DIR}/CheckLayerIncludes.cmake)
    set(link_script ${CMAKE_CURRENT_FUNCTION_LIST_DIR}/LinkAfterLayerCheck.cmake)

    _qm_targets_below(${PROJECT_SOURCE_DIR} targets)
    set(owned)
    set(autogen_dirs)
    set(autogen_owners)
    foreach(target IN LISTS targets)
        get_target_property(type ${target} TYPE)
        if(type STREQUAL "UTILITY")
            continue()
        endif()
        _qm_target_files(${target} files)
        foreach(file IN LISTS files)
            if(NOT DEFINED _qm_owners_${file})
                list(APPEND owned "${file}")
            endif()
            if(NOT target IN_LIST _qm_owners_${file})
                list(APPEND _qm_owners_${file} ${target})
            endif()
        endforeach()
        # What AUTOMOC and AUTORCC write for a target belongs to it.
        if(NOT type STREQUAL "INTERFACE_LIBRARY")
            get_target_property(autogen ${target} AUTOGEN_BUILD_DIR)
            if(NOT autogen)
                get_target_property(binary ${target} BINARY_DIR)
                set(autogen ${binary}/${target}_autogen)
            endif()
            list(APPEND autogen_dirs "${autogen}")
            list(APPEND autogen_owners ${target})
        endif()
    endforeach()
    # A file belongs to one target of the layers: the one that lists it, or,
    # when several do, the one _qm_file_owner picks. A library that lists
    # another's header among its own therefore may not include it unless it
    # links the other. What the targets off the layers (tests, benchmarks)
    # list counts only for a file that no target of the layers lists: such a
    # file belongs to each of them, as none of them may be used anyway.
    set(owners)
    foreach(file IN LISTS owned)
        set(layered)
        foreach(target IN LISTS _qm_owners_${file})
            if(target IN_LIST QC_CHECKED)
                list(APPEND layered ${target})
            endif()
        endforeach()
        list(LENGTH layered count)
        if(count GREATER 1)
            _qm_file_owner("${file}" "${layered}" layered)
        endif()
        if(layered)
            set(_qm_owners_${file} ${layered})
        endif()
        list(JOIN _qm_owners_${file} "|" joined)
        list(APPEND owners "${joined}")
    endforeach()
    set(text)
    foreach(pair "QM_OWNED_FILES;owned" "QM_FILE_OWNERS;owners" "QM_AUTOGEN_DIRS;autogen_dirs"
                 "QM_AUTOGEN_OWNERS;autogen_owners")
        list(GET pair 0 name)
        list(GET pair 1 variable)
        _qm_script_list(${name} more ${${variable}})
        string(APPEND text "${more}")
    endforeach()
    file(CONFIGURE OUTPUT ${out}/owners.cmake CONTENT "${text}" @ONLY)

    _qm_qt_modules(qt_modules qt_dirs)
    get_property(libraries GLOBAL PROPERTY QM_LIBRARIES)
    foreach(library IN LISTS QC_CHECKED)
        get_target_property(type ${library} TYPE)
        if(type STREQUAL "INTERFACE_LIBRARY")
            continue()   # it compiles nothing
        elseif(NOT library IN_LIST libraries)
            if(NOT type MATCHES "^(EXECUTABLE|SHARED_LIBRARY|MODULE_LIBRARY)$")
                message(FATAL_ERROR "${library} has a line in qm_check_layers but is a library made without "
                                    "qm_library, which the layer check of its includes needs: make it with qm_library")
            endif()
            get_target_property(launcher ${library} CXX_LINKER_LAUNCHER)
            if(NOT launcher)
                set(launcher)
            endif()
            set_property(TARGET ${library} PROPERTY CXX_LINKER_LAUNCHER
                ${CMAKE_COMMAND} -DQM_LAYER_DATA=${out}/${library}.cmake -P ${link_script} -- ${launcher})
        endif()
        _qm_links_reached(${library} reached)
        set(allowed ${library})
        set(allowed_qt)
        set(reached_qt)
        foreach(link IN LISTS reached)
            if(link IN_LIST qt_modules)
                list(APPEND allowed_qt ${link})
            elseif(link IN_LIST targets)
                list(APPEND allowed ${link})
            endif()
            if(link MATCHES "^Qt6::")
                list(APPEND reached_qt ${link})
            endif()
        endforeach()
        if(library IN_LIST QC_GUI_FREE)
            set(gui_free TRUE)
        else()
            set(gui_free FALSE)
        endif()
        get_target_property(work_dir ${library} BINARY_DIR)
        # Its headers: those it lists that belong to it.
        _qm_target_files(${library} files)
        list(FILTER files INCLUDE REGEX "\\.(h|hh|hpp|hxx|inl)$")
        set(headers)
        foreach(file IN LISTS files)
            if("${_qm_owners_${file}}" STREQUAL "${library}")
                list(APPEND headers "${file}")
            endif()
        endforeach()
        _qm_preprocess_flags(${library} flags)

        set(text "set(QM_LIBRARY ${library})\nset(QM_GUI_FREE ${gui_free})\n")
        string(APPEND text "set(QM_BUILD_DATA [==[${out}/${library}.build.cmake]==])\ninclude(\"\${QM_BUILD_DATA}\")\n")
        string(APPEND text "set(QM_WORK_DIR [==[${work_dir}]==])\n")
        string(APPEND text "set(QM_HEADER_DIR [==[${out}/${library}.headers]==])\n")
        string(APPEND text "set(QM_CXX_COMPILER [==[${CMAKE_CXX_COMPILER}]==])\n")
        string(APPEND text "include([==[${out}/owners.cmake]==])\n")
        foreach(pair "QM_HEADERS;headers" "QM_PREPROCESS_FLAGS;flags" "QM_ALLOWED;allowed" "QM_ALLOWED_QT;allowed_qt"
                     "QM_REACHED_QT;reached_qt" "QM_QT_MODULES;qt_modules" "QM_QT_DIRS;qt_dirs")
            list(GET pair 0 name)
            list(GET pair 1 variable)
            _qm_script_list(${name} more ${${variable}})
            string(APPEND text "${more}")
        endforeach()
        _qm_script_list(QM_PROJECT_DIRS more ${PROJECT_BINARY_DIR} ${PROJECT_SOURCE_DIR})
        string(APPEND text "${more}")
        file(CONFIGURE OUTPUT ${out}/${library}.cmake CONTENT "${text}" @ONLY)
        set(next "]==] [==[")
        file(GENERATE OUTPUT ${out}/${library}.build.cmake CONTENT
"set(QM_LIBRARY_FILE [==[$<TARGET_FILE:${library}>]==])
set(QM_OBJECTS [==[$<JOIN:$<TARGET_OBJECTS:${library}>,${next}>]==])
set(QM_INCLUDE_DIRS [==[$<JOIN:$<TARGET_PROPERTY:${library},INCLUDE_DIRECTORIES>,${next}>]==])
set(QM_DEFINITIONS [==[$<JOIN:$<TARGET_PROPERTY:${library},COMPILE_DEFINITIONS>,${next}>]==])
")

        add_custom_command(OUTPUT ${out}/${library}.checked
            COMMAND ${CMAKE_COMMAND} -DQM_LAYER_DATA=${out}/${library}.cmake -DQM_AGAIN=ON -P ${script}
            COMMAND ${CMAKE_COMMAND} -E touch ${out}/${library}.checked
            DEPENDS ${script} ${out}/${library}.cmake ${out}/${library}.build.cmake ${out}/owners.cmake ${headers}
            COMMENT "Checking the compiled objects of ${library} against its layers"
            VERBATIM)
        add_custom_target(${library}_includes DEPENDS ${out}/${library}.checked)
        add_dependencies(${library} ${library}_includes)
    endforeach()
endfunction()

# qm_check_layers(LAYERS <library>: [GUI_FREE] [<library> ...] ...): keeps the
# dependencies to the graph it declares, one line per library of qm_library
# (or the program): the library, a colon, GUI_FREE when it builds without a
# window system, and the libraries it may link directly. What a library may
# reach is what those arrows reach. Links are followed through every target,
# whatever its name or kind. The configuration stops on a link to a library
# the arrows do not reach (one above or beside it) and on a GUI_FREE library
# that reaches Qt's Gui or Widgets; the build stops, before the library (or
# the program) is linked, on a header its compiler opened that its links do
# not reach (one of a library above or beside it, of no target, of a Qt module
# it does not link). A header belongs to one library, even when another lists
# it among its SOURCES too (_qm_file_owner).
function(qm_check_layers)
    set_property(GLOBAL PROPERTY QM_LAYERS_RULE ${ARGN})
    cmake_language(DEFER DIRECTORY ${PROJECT_SOURCE_DIR} CALL _qm_check_layers_now)
endfunction()

# Reads the rule into the caller's _qm_layers (the libraries in the order of
# their lines), _qm_gui_free and, per library, _qm_arrows_<library>.
function(_qm_parse_layers)
    set(words ${ARGN})
    list(POP_FRONT words keyword)
    if(NOT keyword STREQUAL "LAYERS")
        message(FATAL_ERROR "qm_check_layers takes LAYERS, then one line per library: "
                            "<library>: [GUI_FREE] <the libraries it may link>")
    endif()
    set(layers)
    set(gui_free)
    set(library)
    foreach(word IN LISTS words)
        if(word MATCHES "^(.+):$")
            set(library "${CMAKE_MATCH_1}")
            if(library IN_LIST layers)
                message(FATAL_ERROR "qm_check_layers declares ${library} twice")
            elseif(NOT TARGET ${library})
                message(FATAL_ERROR "qm_check_layers declares ${library}, which is no target of the project")
            endif()
            list(APPEND layers ${library})
            set(_qm_arrows_${library})
        elseif(NOT library)
            message(FATAL_ERROR "qm_check_layers: ${word} comes before the first library "
                                "(each line starts with a library and a colon)")
        elseif(word STREQUAL "GUI_FREE")
            list(APPEND gui_free ${library})
        else()
            list(APPEND _qm_arrows_${library} ${word})
        endif()
    endforeach()
    foreach(library IN LISTS layers)
        set(_qm_arrows_${library} ${_qm_arrows_${library}} PARENT_SCOPE)
    endforeach()
    set(_qm_layers ${layers} PARENT_SCOPE)
    set(_qm_gui_free ${gui_free} PARENT_SCOPE)
endfunction()

# The libraries that <library>'s arrows reach, in the order of the lines; in
# <path>, when <library> reaches itself, the arrows that lead round.
function(_qm_layer_reach library out path)
    set(reach)
    set(queue ${_qm_arrows_${library}})
    foreach(next IN LISTS queue)
        set(from_${next} ${library})
    endforeach()
    while(queue)
        list(POP_FRONT queue current)
        if(current IN_LIST reach)
            continue()
        endif()
        list(APPEND reach ${current})
        foreach(next IN LISTS _qm_arrows_${current})
            if(NOT next IN_LIST reach AND NOT DEFINED from_${next})
                set(from_${next} ${current})
            endif()
            list(APPEND queue ${next})
        endforeach()
    endwhile()
    set(round)
    if(library IN_LIST reach)
        set(round ${library})
        set(step ${from_${library}})
        while(NOT step STREQUAL library)
            list(PREPEND round ${step})
            set(step ${from_${step}})
        endwhile()
        list(PREPEND round ${library})
    endif()
    set(ordered)
    foreach(layer IN LISTS _qm_layers)
        if(layer IN_LIST reach)
            list(APPEND ordered ${layer})
        endif()
    endforeach()
    set(${out} ${ordered} PARENT_SCOPE)
    set(${path} ${round} PARENT_SCOPE)
endfunction()

function(_qm_check_layers_now)
    get_property(rule GLOBAL PROPERTY QM_LAYERS_RULE)
    _qm_parse_layers(${rule})
    get_property(libraries GLOBAL PROPERTY QM_LIBRARIES)
    foreach(library IN LISTS libraries)
        if(NOT library IN_LIST _qm_layers)
            message(FATAL_ERROR "${library} is a library of the project but not among the LAYERS of qm_check_layers: "
                                "give it a line with the libraries it may link")
        endif()
    endforeach()
    foreach(library IN LISTS _qm_layers)
        foreach(arrow IN LISTS _qm_arrows_${library})
            if(NOT arrow IN_LIST _qm_layers)
                message(FATAL_ERROR "${library} may link ${arrow} in qm_check_layers, which has no line for ${arrow}")
            elseif(library IN_LIST _qm_gui_free AND NOT arrow IN_LIST _qm_gui_free)
                message(FATAL_ERROR "${library} is GUI_FREE in qm_check_layers but may link ${arrow}, which is not")
            endif()
        endforeach()
        _qm_layer_reach(${library} may round)
        if(round)
            list(JOIN round " → " round)
            message(FATAL_ERROR "The LAYERS of qm_check_layers go round: ${round}")
        endif()
        set(_qm_may_${library} ${may})
    endforeach()
    foreach(library IN LISTS _qm_layers)
        _qm_links_reached(${library} reached)
        foreach(link IN LISTS reached)
            if(link IN_LIST _qm_layers AND NOT link IN_LIST _qm_may_${library})
                _qm_link_route(${library} ${link} route)
                if(library IN_LIST _qm_may_${link})
                    set(where above)
                else()
                    set(where beside)
                endif()
                if(_qm_may_${library})
                    list(JOIN _qm_may_${library} ", " may)
                    set(may "${library} may reach only ${may}")
                else()
                    set(may "${library} may reach no other library")
                endif()
                message(FATAL_ERROR "${library} links ${link}${route}, which sits ${where} it: ${may} "
                                    "(the LAYERS of qm_check_layers)")
            endif()
        endforeach()
    endforeach()
    foreach(library IN LISTS _qm_gui_free)
        _qm_links_reached(${library} reached)
        foreach(gui Qt6::Gui Qt6::Widgets)
            if(gui IN_LIST reached)
                _qm_link_route(${library} ${gui} route)
                message(FATAL_ERROR "${library} must stay GUI-free but links ${gui}${route}")
            endif()
        endforeach()
    endforeach()
    _qm_check_includes(CHECKED ${_qm_layers} GUI_FREE ${_qm_gui_free})
endfunction()
