# Port mapping through the home router: UPnP IGD (miniupnpc) and NAT-PMP (libnatpmp).
# On Windows the static archives that scripts/build-portmap-windows.sh makes
# (its folder in CMAKE_PREFIX_PATH), here Debian's shared libraries.
if(WIN32)
    set(POYONPA_PORT_MAPPING_SAVED_SUFFIXES ${CMAKE_FIND_LIBRARY_SUFFIXES})
    set(CMAKE_FIND_LIBRARY_SUFFIXES .a ${CMAKE_FIND_LIBRARY_SUFFIXES})
endif()
find_path(POYONPA_MINIUPNPC_INCLUDE_DIR miniupnpc/miniupnpc.h)
find_library(POYONPA_MINIUPNPC_LIBRARY NAMES miniupnpc)
find_path(POYONPA_NATPMP_INCLUDE_DIR natpmp.h)
find_library(POYONPA_NATPMP_LIBRARY NAMES natpmp)
if(WIN32)
    set(CMAKE_FIND_LIBRARY_SUFFIXES ${POYONPA_PORT_MAPPING_SAVED_SUFFIXES})
endif()

if(POYONPA_MINIUPNPC_INCLUDE_DIR AND POYONPA_MINIUPNPC_LIBRARY)
    add_library(poyonpa::miniupnpc INTERFACE IMPORTED)
    target_include_directories(poyonpa::miniupnpc INTERFACE ${POYONPA_MINIUPNPC_INCLUDE_DIR})
    target_link_libraries(poyonpa::miniupnpc INTERFACE ${POYONPA_MINIUPNPC_LIBRARY})
    if(WIN32)
        # Without it the headers declare the calls as a DLL's imports.
        target_compile_definitions(poyonpa::miniupnpc INTERFACE MINIUPNP_STATICLIB)
        # Sockets, and the routing table that finds the router.
        target_link_libraries(poyonpa::miniupnpc INTERFACE ws2_32 iphlpapi)
    endif()
endif()
if(POYONPA_NATPMP_INCLUDE_DIR AND POYONPA_NATPMP_LIBRARY)
    add_library(poyonpa::natpmp INTERFACE IMPORTED)
    target_include_directories(poyonpa::natpmp INTERFACE ${POYONPA_NATPMP_INCLUDE_DIR})
    target_link_libraries(poyonpa::natpmp INTERFACE ${POYONPA_NATPMP_LIBRARY})
    # Debian's library and ours both have strnatpmperr; its header hides it
    # behind this.
    target_compile_definitions(poyonpa::natpmp INTERFACE ENABLE_STRNATPMPERR)
    if(WIN32)
        target_compile_definitions(poyonpa::natpmp INTERFACE NATPMP_STATICLIB)
        target_link_libraries(poyonpa::natpmp INTERFACE ws2_32 iphlpapi)
    endif()
endif()
if(TARGET poyonpa::miniupnpc AND TARGET poyonpa::natpmp)
    set(POYONPA_PORT_MAPPING_FOUND TRUE)
endif()
