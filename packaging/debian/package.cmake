# The Debian package, made by CPack's DEB generator (scripts/package.sh, or
# cmake --workflow --preset package).
# The game comes as one binary plus the desktop files installed above; it is
# installed under /usr, and its library needs are read from the binary.
set(POYONPA_MAINTAINER "POYONPA TEAM <poyonpa@example.org>" CACHE STRING
    "Maintainer field of the Debian package: a name and a mail address")

file(STRINGS ${CMAKE_CURRENT_SOURCE_DIR}/debian/changelog changelog_top LIMIT_COUNT 1)
if(NOT changelog_top MATCHES "^${PROJECT_NAME} \\(${PROJECT_VERSION}\\) ")
    message(FATAL_ERROR "debian/changelog must begin with the entry of version ${PROJECT_VERSION}")
endif()

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME ${PROJECT_NAME})
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_CONTACT "${POYONPA_MAINTAINER}")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "${PROJECT_DESCRIPTION}")
set(CPACK_PACKAGE_DESCRIPTION
"A red face and a blue face, each with two small horns, bounce around an
arena and ram each other. Every wall impact and every hit drains power; the
last one with power left wins and is shown large at the end.

Two players share one keyboard, or one player takes on the computer at
three levels. The game's texts are Japanese.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
    OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)

set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# Qt finds no Japanese glyphs without it, and every text of the game is Japanese.
set(CPACK_DEBIAN_PACKAGE_DEPENDS fonts-ipafont-gothic)
# The pads' SDL is opened at run time, so the binary does not name it: the
# package does (virtual pads, which the tests use, came with 2.0.18).
if(TARGET SDL2::SDL2)
    string(APPEND CPACK_DEBIAN_PACKAGE_DEPENDS ", libsdl2-2.0-0 (>= 2.0.18)")
endif()

include(CPack)
