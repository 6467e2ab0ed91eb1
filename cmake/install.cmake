# What "cmake --install" (and the Debian package) puts in place: the sixteen
# programs and quorvel-compare in bin/; the web page quorvel-bench.html, which
# "make web" builds (in build-web/ of the source tree, whatever the build
# tree), in share/quorvel/ (where quorvel-compare --format html finds it); the
# manual pages quorvel(1) and
# quorvel-compare(1), compressed, in share/man/man1/, with one page name per
# program that is a symbolic link to quorvel(1); and the README and the
# copyright file in share/doc/quorvel/; and the Python client of
# quorvel-compare --stream, quorvel.py, in lib/python3/dist-packages/, where
# Debian's Python 3 finds the modules of packages (under /usr). Nothing else:
# no libraries, headers or tests. The package adds its changelog and lintian overrides
# (cmake/package.cmake).
include(GNUInstallDirs)

install(TARGETS ${QUORVEL_PROGRAMS} quorvel-compare RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(FILES ${PROJECT_SOURCE_DIR}/build-web/quorvel-bench.html DESTINATION ${CMAKE_INSTALL_DATADIR}/quorvel)
install(FILES ${PROJECT_SOURCE_DIR}/python/quorvel.py DESTINATION lib/python3/dist-packages)
# A stripped installation ("cmake --install --strip", and the package) also
# drops the sections that no run reads: .comment, the names of the compilers
# that built each object, and .note.
install(CODE "
  if(CMAKE_INSTALL_DO_STRIP)
    foreach(program IN ITEMS ${QUORVEL_PROGRAMS} quorvel-compare)
      execute_process(COMMAND \"${CMAKE_STRIP}\" --remove-section=.comment --remove-section=.note
                              \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_BINDIR}/\${program}\"
                      COMMAND_ERROR_IS_FATAL ANY)
    endforeach()
  endif()")

# quorvel_install_man_page(PAGE [NAME...]): installs the man(7) source PAGE
# of section 1 compressed (gzip -9n, built in man/ of the build tree), and
# each NAME as a further page name, a symbolic link to it. The page joins the
# list QUORVEL_MAN_PAGES, whose pages the tests render and whose examples
# they run.
find_program(QUORVEL_GZIP gzip REQUIRED)
set(QUORVEL_MAN_DIR ${CMAKE_INSTALL_MANDIR}/man1)
function(quorvel_install_man_page page)
  set_property(GLOBAL APPEND PROPERTY QUORVEL_MAN_PAGES ${page})
  get_filename_component(name ${page} NAME)
  set(dir ${CMAKE_BINARY_DIR}/man)
  add_custom_command(
    OUTPUT ${dir}/${name}.gz
    COMMAND ${CMAKE_COMMAND} -E copy ${page} ${dir}/${name}
    COMMAND ${QUORVEL_GZIP} -9nf ${dir}/${name}
    DEPENDS ${page}
    VERBATIM)
  add_custom_target(man_${name} ALL DEPENDS ${dir}/${name}.gz)
  install(FILES ${dir}/${name}.gz DESTINATION ${QUORVEL_MAN_DIR})
  file(MAKE_DIRECTORY ${dir}/links)
  foreach(link IN LISTS ARGN)
    file(CREATE_LINK ${name}.gz ${dir}/links/${link}.1.gz SYMBOLIC)
    install(FILES ${dir}/links/${link}.1.gz DESTINATION ${QUORVEL_MAN_DIR})
  endforeach()
endfunction()

quorvel_install_man_page(${CMAKE_CURRENT_SOURCE_DIR}/doc/quorvel.1 ${QUORVEL_PROGRAMS})
quorvel_install_man_page(${CMAKE_CURRENT_SOURCE_DIR}/doc/quorvel-compare.1)

# The README, and the licence as a machine-readable copyright file.
set(QUORVEL_MAINTAINER "the quorvel authors <quorvel@example.org>"
    CACHE STRING "Name and address of the maintainer, for the package and its changelog and copyright file")
file(READ ${CMAKE_CURRENT_SOURCE_DIR}/LICENSE license)
# The text after the copyright line, each line indented by one space and an
# empty line written as " ." (the form of a licence in that file).
string(REGEX REPLACE "^.*Copyright \\(c\\)[^\n]*\n\n" "" license "${license}")
string(REGEX REPLACE "\n+$" "" license "${license}")
string(REGEX REPLACE "\n\n" "\n.\n" license "${license}")
string(REPLACE "\n" "\n " license "${license}")
set(QUORVEL_LICENSE_TEXT " ${license}")
configure_file(${CMAKE_CURRENT_SOURCE_DIR}/cmake/debian/copyright.in ${CMAKE_BINARY_DIR}/doc/copyright @ONLY)
install(FILES ${CMAKE_CURRENT_SOURCE_DIR}/README.md ${CMAKE_BINARY_DIR}/doc/copyright
        DESTINATION ${CMAKE_INSTALL_DOCDIR})
