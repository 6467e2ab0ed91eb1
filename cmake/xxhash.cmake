# quorvel-compare digests the programs' outputs with XXH3-128 from the header
# of Debian's libxxhash-dev (used header-only: nothing is linked). The header
# is looked for when the build is configured, so that a machine without it
# stops there with one message naming the package, and not deep in the build.
# Defines the interface target quorvel_xxhash for the targets that include
# <xxhash.h>; include this file only where such a target is built.
find_path(QUORVEL_XXHASH_INCLUDE_DIR xxhash.h DOC "Folder of xxhash.h (Debian package libxxhash-dev)")
set(install_hint "(sudo apt-get install libxxhash-dev; make run and make test install it themselves)")
if(NOT QUORVEL_XXHASH_INCLUDE_DIR)
  message(FATAL_ERROR "xxhash.h not found: quorvel-compare needs the Debian package libxxhash-dev ${install_hint}")
endif()
# XXH3-128 is stable from xxHash 0.8.
file(STRINGS ${QUORVEL_XXHASH_INCLUDE_DIR}/xxhash.h version_lines REGEX "^#define XXH_VERSION_(MAJOR|MINOR) +[0-9]+")
string(REGEX REPLACE ".*MAJOR +([0-9]+).*MINOR +([0-9]+).*" "\\1.\\2" xxhash_version "${version_lines}")
if(NOT xxhash_version MATCHES "^[0-9]+\\.[0-9]+$" OR xxhash_version VERSION_LESS 0.8)
  message(FATAL_ERROR "${QUORVEL_XXHASH_INCLUDE_DIR}/xxhash.h is xxHash ${xxhash_version}; quorvel-compare needs "
                      "0.8 or later, from the Debian package libxxhash-dev ${install_hint}")
endif()
add_library(quorvel_xxhash INTERFACE)
target_include_directories(quorvel_xxhash SYSTEM INTERFACE ${QUORVEL_XXHASH_INCLUDE_DIR})
