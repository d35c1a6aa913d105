# Just enough of Qt 6's CMake package to configure the whole project for
# Windows where no Qt for Windows can be had: the targets and commands the
# project's CMake files use, with nothing behind them. It proves the
# configure step (and the icon resource, which needs no Qt) and nothing else.
set(Qt6_VERSION 6.5.0)
set(Qt6_VERSION_MAJOR 6)
set(Qt6_FOUND TRUE)
foreach(component Core Gui Widgets Test)
    if(NOT TARGET Qt6::${component})
        add_library(Qt6::${component} INTERFACE IMPORTED)
    endif()
    set(Qt6${component}_FOUND TRUE)
endforeach()

macro(qt_standard_project_setup)
endmacro()

function(qt_add_executable name)
    add_executable(${name} ${ARGN})
endfunction()

function(qt_add_resources target)
    set(source ${CMAKE_CURRENT_BINARY_DIR}/${target}_stand_in.cpp)
    file(WRITE ${source} "// stand-in for Qt's resources\n")
    target_sources(${target} PRIVATE ${source})
endfunction()

function(qt_generate_deploy_app_script)
    cmake_parse_arguments(arg "" "TARGET;OUTPUT_SCRIPT;FILENAME_VARIABLE" "" ${ARGN})
    set(script ${CMAKE_CURRENT_BINARY_DIR}/deploy_${arg_TARGET}.cmake)
    file(WRITE ${script} "message(STATUS \"stand-in: would deploy Qt beside ${arg_TARGET}\")\n")
    set(${arg_OUTPUT_SCRIPT} ${script} PARENT_SCOPE)
endfunction()
