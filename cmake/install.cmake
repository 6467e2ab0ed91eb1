# What "cmake --install" (and the Debian package) puts in place: the sixteen
# programs and quorvel-compare in bin/, and in share/man/man1/ the manual page
# quorvel(1), with one page name per program that is a symbolic link to
# quorvel.1, and quorvel-compare(1). Nothing else: no libraries, headers or tests.
include(GNUInstallDirs)

install(TARGETS ${QUORVEL_PROGRAMS} quorvel-compare RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})

set(QUORVEL_MAN_DIR ${CMAKE_INSTALL_MANDIR}/man1)
install(FILES ${CMAKE_CURRENT_SOURCE_DIR}/doc/quorvel.1 ${CMAKE_CURRENT_SOURCE_DIR}/doc/quorvel-compare.1
        DESTINATION ${QUORVEL_MAN_DIR})

# The page names, made once in the build tree and installed as links.
set(quorvel_page_links ${CMAKE_BINARY_DIR}/man-links)
file(MAKE_DIRECTORY ${quorvel_page_links})
foreach(program IN LISTS QUORVEL_PROGRAMS)
  file(CREATE_LINK quorvel.1 ${quorvel_page_links}/${program}.1 SYMBOLIC)
  install(FILES ${quorvel_page_links}/${program}.1 DESTINATION ${QUORVEL_MAN_DIR})
endforeach()
