# The committed pictures are exactly what assets/generate.py draws: it
# regenerates them into a fresh folder and compares the two, PNGs (also those
# inside the .ico) by their decoded pixels, since another zlib squeezes the
# same pixels into other bytes, and every other file byte for byte.
#   cmake -DPYTHON=python3 -DASSETS=<source>/assets -DWORK=<folder> -DCOMPARE=<compare_pictures.py>
#         -P test_assets.cmake
if(NOT PYTHON)
    message(FATAL_ERROR "python3 is needed to regenerate the pictures (scripts/install-deps.sh installs it)")
endif()

file(REMOVE_RECURSE "${WORK}")
file(MAKE_DIRECTORY "${WORK}")
execute_process(COMMAND "${PYTHON}" "${ASSETS}/generate.py" --out "${WORK}" RESULT_VARIABLE status)
if(NOT status EQUAL 0)
    message(FATAL_ERROR "generate.py failed: ${status}")
endif()

file(GLOB_RECURSE fresh LIST_DIRECTORIES false RELATIVE "${WORK}" "${WORK}/*")
file(GLOB_RECURSE committed LIST_DIRECTORIES false RELATIVE "${ASSETS}"
     "${ASSETS}/faces/*" "${ASSETS}/icon/*" "${ASSETS}/splash/*")
list(SORT fresh)
list(SORT committed)
if(NOT fresh STREQUAL committed)
    set(onlyFresh ${fresh})
    list(REMOVE_ITEM onlyFresh ${committed})
    set(onlyCommitted ${committed})
    list(REMOVE_ITEM onlyCommitted ${fresh})
    message(FATAL_ERROR "drawn but not committed: ${onlyFresh}; committed but not drawn: ${onlyCommitted}")
endif()

execute_process(COMMAND "${PYTHON}" "${COMPARE}" "${WORK}" "${ASSETS}" ${fresh}
                RESULT_VARIABLE differs OUTPUT_VARIABLE differing)
if(NOT differs EQUAL 0)
    message(FATAL_ERROR "regenerated pictures differ from the committed ones:\n${differing}"
                        "(left in ${WORK})")
endif()
list(LENGTH fresh count)
message(STATUS "${count} pictures regenerated: the same pixels, the same text")
file(REMOVE_RECURSE "${WORK}")
