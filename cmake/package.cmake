# "make package": a Debian package of what cmake/install.cmake installs, with
# the Debian changelog and the lintian overrides (component Debian, which
# "cmake --install" leaves out).
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME quorvel)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_DEBIAN_PACKAGE_RELEASE 1)
set(CPACK_PACKAGE_CONTACT "${QUORVEL_MAINTAINER}")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "sixteen tax table console programs and a tool that compares them")
set(CPACK_PACKAGE_DESCRIPTION
    "The package holds sixteen small interactive console programs,
quorvel_0000 to quorvel_1111, and the tool quorvel-compare, with their
manual pages.

Each program asks for a first price, a last price, a stride and a tax
percent, prints one row per price (price, tax, price with tax, two decimals)
and waits for ENTER. quorvel_0100 is the reference. Each of the other fifteen
departs from it at one or two fixed points. See quorvel(1).

quorvel-compare runs test dialogues through all sixteen programs in one
process and shows, for each dialogue, which of the fifteen write other output
or end otherwise than the reference. See quorvel-compare(1). The Python
module quorvel judges dialogues through it from a test generator.")
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
# The run-time dependencies come from dpkg-shlibdeps, never typed by hand.
# With the default static linking (QUORVEL_STATIC) the programs need no
# shared library, and the package depends on nothing; with
# -DQUORVEL_STATIC=OFF it depends on libc6, libgcc-s1 and libstdc++6.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# The Python client of quorvel-compare --stream (/usr/lib/python3/dist-packages/quorvel.py)
# needs Python 3, which nothing else in the package does.
set(CPACK_DEBIAN_PACKAGE_SUGGESTS python3)

configure_file(${CMAKE_CURRENT_SOURCE_DIR}/cmake/debian/changelog ${CMAKE_BINARY_DIR}/doc/changelog.Debian @ONLY)
add_custom_command(
  OUTPUT ${CMAKE_BINARY_DIR}/doc/changelog.Debian.gz
  COMMAND ${QUORVEL_GZIP} -9nkf ${CMAKE_BINARY_DIR}/doc/changelog.Debian
  DEPENDS ${CMAKE_BINARY_DIR}/doc/changelog.Debian
  VERBATIM)
add_custom_target(debian_changelog ALL DEPENDS ${CMAKE_BINARY_DIR}/doc/changelog.Debian.gz)
install(FILES ${CMAKE_BINARY_DIR}/doc/changelog.Debian.gz
        DESTINATION ${CMAKE_INSTALL_DOCDIR} COMPONENT Debian EXCLUDE_FROM_ALL)
install(FILES ${CMAKE_CURRENT_SOURCE_DIR}/cmake/debian/lintian-overrides
        DESTINATION ${CMAKE_INSTALL_DATADIR}/lintian/overrides RENAME quorvel COMPONENT Debian EXCLUDE_FROM_ALL)
set(CPACK_INSTALL_CMAKE_PROJECTS "${CMAKE_BINARY_DIR};quorvel;ALL;/" "${CMAKE_BINARY_DIR};quorvel;Debian;/")
include(CPack)
