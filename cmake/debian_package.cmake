# The Debian package: `cpack -G DEB` in the build makes textsuite_VERSION_ARCH.deb with the
# programs, the manual pages and the libraries, as `cmake --install` puts them under /usr. The
# programs have the suite's libraries linked in, so they run from /usr/bin as they are; the
# shared libraries they link (ncursesw, the C library) are found by dpkg-shlibdeps and declared
# as dependencies. The CUPS client library is loaded only when the spooler's CUPS mode is used,
# so dpkg-shlibdeps does not see it: it is declared by name.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME textsuite)
set(CPACK_PACKAGE_VENDOR "The textsuite project")
set(CPACK_PACKAGE_CONTACT "The textsuite project <textsuite@localhost>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "DOS text-mode programs and their window toolkit for Linux terminals")
string(CONCAT CPACK_PACKAGE_DESCRIPTION
       "Eight DOS text-mode programs (windemo, lextrap, qltdemo, dirlist1, dirlist2,\n"
       "dirsum, dirbench, greet) re-created for Linux terminals, with the layers under\n"
       "them: a console-services layer, a text-window toolkit and a substitute PC that\n"
       "answers their calls on Linux. The libraries, their headers and a CMake package\n"
       "configuration (find_package(textsuite), textsuite::toolkit) are included for\n"
       "programs of one's own.")
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "The textsuite project <textsuite@localhost>")
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "libcups2")
# What building a program on the libraries needs besides a compiler: ncursesw's headers to link,
# and the CUPS headers for platform/cups_library.h.
set(CPACK_DEBIAN_PACKAGE_SUGGESTS "libncurses-dev, libcups2-dev, cmake, g++")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_SOURCE_IGNORE_FILES "/build.*/" "/\\\\.git/")
include(CPack)
