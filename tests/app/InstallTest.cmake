# Installs the built program as a packager or a user would and asks each installation for its version: the
# installed program must find the machine-wide settings of its own installation, and only those.
#   cmake -DBUILD_DIR=<build tree> -DWORK_DIR=<scratch folder> -DVERSION=<project version> -P InstallTest.cmake
cmake_minimum_required(VERSION 3.25)
foreach(variable BUILD_DIR WORK_DIR VERSION)
    if(NOT DEFINED ${variable})
        message(FATAL_ERROR "${variable} is not set")
    endif()
endforeach()
file(REMOVE_RECURSE "${WORK_DIR}")

# Each case: name | DESTDIR (empty: none) | --prefix (empty: the configured one) | where the program lands.
set(cases
    "staged-usr|${WORK_DIR}/stage-usr|/usr|${WORK_DIR}/stage-usr/usr/bin"
    "staged-opt|${WORK_DIR}/stage-opt|/opt/notaro|${WORK_DIR}/stage-opt/opt/notaro/bin"
    "prefix|||${WORK_DIR}/prefix/bin"
    "staged-default|${WORK_DIR}/stage-default||")
foreach(case IN LISTS cases)
    string(REPLACE "|" ";" fields "${case}")
    list(GET fields 0 name)
    list(GET fields 1 destdir)
    list(GET fields 2 prefix)
    list(GET fields 3 bin)
    if(name STREQUAL "prefix")
        set(prefix "${WORK_DIR}/prefix")
    endif()
    set(install_args --install "${BUILD_DIR}")
    if(NOT prefix STREQUAL "")
        list(APPEND install_args --prefix "${prefix}")
    endif()
    if(destdir STREQUAL "")
        set(environment --unset=DESTDIR)
    else()
        set(environment "DESTDIR=${destdir}")
    endif()
    execute_process(COMMAND ${CMAKE_COMMAND} -E env ${environment} ${CMAKE_COMMAND} ${install_args}
        RESULT_VARIABLE result OUTPUT_VARIABLE output ERROR_VARIABLE output)
    if(NOT result EQUAL 0)
        message(FATAL_ERROR "${name}: cmake --install failed:\n${output}")
    endif()
    if(bin STREQUAL "")
        # The configured prefix: wherever the install put the program below DESTDIR.
        file(GLOB_RECURSE programs LIST_DIRECTORIES false "${destdir}/*")
        list(FILTER programs INCLUDE REGEX "/bin/notaro$")
        list(LENGTH programs count)
        if(NOT count EQUAL 1)
            message(FATAL_ERROR "${name}: expected one installed program, found '${programs}'")
        endif()
        get_filename_component(bin "${programs}" DIRECTORY)
    endif()
    if(NOT EXISTS "${bin}/notaro")
        message(FATAL_ERROR "${name}: no program at ${bin}/notaro")
    endif()

    # The settings file stays inside the installation (DESTDIR and prefix), nowhere else.
    file(GLOB_RECURSE conf_files LIST_DIRECTORIES false "${WORK_DIR}/*/Notaro 5.conf")
    get_filename_component(root "${bin}" DIRECTORY)
    set(conf "${root}/etc/xdg/Brenntal Software/Notaro 5.conf")
    if(NOT conf_files STREQUAL conf)
        message(FATAL_ERROR "${name}: settings installed as '${conf_files}', expected '${conf}'")
    endif()

    # The installed version, as installed; then a version only this installation's file holds, which proves that
    # the program reads exactly that file.
    foreach(expected "${VERSION}" "${VERSION}-${name}")
        if(NOT expected STREQUAL VERSION)
            file(WRITE "${conf}" "[General]\nProductVersion=${expected}\n")
        endif()
        execute_process(COMMAND ${CMAKE_COMMAND} -E env --unset=XDG_CONFIG_DIRS QT_QPA_PLATFORM=offscreen
            "${bin}/notaro" --version
            RESULT_VARIABLE result OUTPUT_VARIABLE output ERROR_VARIABLE errors)
        if(NOT result EQUAL 0 OR NOT output STREQUAL "Notaro ${expected}\n")
            message(FATAL_ERROR "${name}: `notaro --version` gave ${result}, '${output}' '${errors}', "
                "expected 'Notaro ${expected}'")
        endif()
    endforeach()
    message(STATUS "${name}: ${bin}/notaro finds the settings of its own installation")
    file(REMOVE_RECURSE "${WORK_DIR}/stage-usr" "${WORK_DIR}/stage-opt" "${WORK_DIR}/prefix"
        "${WORK_DIR}/stage-default")
endforeach()
file(REMOVE_RECURSE "${WORK_DIR}")
