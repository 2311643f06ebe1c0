# The Debian package: `cpack -G DEB` in the build makes textsuite_VERSION_ARCH.deb with the
# programs, the manual pages and the libraries, as `cmake --install` puts them under /usr, and
# the licence and changelog Debian asks for in /usr/share/doc/textsuite. The programs have the
# suite's libraries linked in, so they run from /usr/bin as they are; the shared libraries they
# link (the C++ run-time, ncursesw's, the C library) are found by dpkg-shlibdeps and declared as
# dependencies. The CUPS client library is loaded only when the spooler's CUPS mode is used, so
# dpkg-shlibdeps does not see it: it is declared by name. cmake/debian_staging.cmake finishes
# the files as Debian's rules want them (compressed manual pages, a dated changelog, archives
# without debugging information) and dates the package by its release, so that the same commit
# gives the same package byte for byte.
set(SUITE_PACKAGE_MAINTAINER "The textsuite authors <textsuite@example.org>" CACHE STRING
    "The Debian package's maintainer: NAME <ADDRESS>")

# The licence's holders and text, from LICENSE, in the machine-readable form of Debian's
# copyright file: the text indented by one space, a blank line as " .".
file(READ ${PROJECT_SOURCE_DIR}/LICENSE suite_licence)
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/LICENSE)
if(NOT suite_licence MATCHES "\nCopyright \\(c\\) ([^\n]+)\n\n(.+)$")
  message(FATAL_ERROR "LICENSE has no line \"Copyright (c) YEARS HOLDERS\" followed by the licence")
endif()
set(suite_copyright "${CMAKE_MATCH_1}")
string(STRIP "${CMAKE_MATCH_2}" suite_licence_text)
string(REPLACE "\n\n" "\n.\n" suite_licence_text "${suite_licence_text}")
string(REPLACE "\n" "\n " suite_licence_text " ${suite_licence_text}")
configure_file(${PROJECT_SOURCE_DIR}/cmake/copyright.in ${PROJECT_BINARY_DIR}/copyright @ONLY)
install(FILES ${PROJECT_BINARY_DIR}/copyright DESTINATION ${CMAKE_INSTALL_DOCDIR})

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME textsuite)
set(CPACK_PACKAGE_VENDOR "The textsuite authors")
set(CPACK_PACKAGE_CONTACT "${SUITE_PACKAGE_MAINTAINER}")
set(CPACK_RESOURCE_FILE_LICENSE ${PROJECT_SOURCE_DIR}/LICENSE)
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "DOS text-mode programs and their window toolkit for Linux terminals")
string(CONCAT CPACK_PACKAGE_DESCRIPTION
       "Eight DOS text-mode programs (windemo, lextrap, qltdemo, dirlist1, dirlist2,\n"
       "dirsum, dirbench, greet) re-created for Linux terminals, with the layers under\n"
       "them: a console-services layer, a text-window toolkit and a substitute PC that\n"
       "answers their calls on Linux. The libraries, their headers and a CMake package\n"
       "configuration (find_package(textsuite), textsuite::toolkit) are included for\n"
       "programs of one's own.")
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${SUITE_PACKAGE_MAINTAINER}")
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_COMPRESSION_TYPE xz)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "libcups2")
# What building a program on the libraries needs besides a compiler: ncursesw's headers to link,
# and the CUPS headers for platform/print/cups_library.h.
set(CPACK_DEBIAN_PACKAGE_SUGGESTS "libncurses-dev, libcups2-dev, cmake, g++")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
# The programs are stripped whatever the build type; the archives keep their symbols.
set(CPACK_STRIP_FILES ON)
set(CPACK_PRE_BUILD_SCRIPTS ${PROJECT_SOURCE_DIR}/cmake/debian_staging.cmake)
set(CPACK_SUITE_SOURCE_DIR ${PROJECT_SOURCE_DIR})
set(CPACK_SUITE_STRIP ${CMAKE_STRIP})
set(CPACK_SOURCE_IGNORE_FILES "/build.*/" "/\\\\.git/")
include(CPack)
