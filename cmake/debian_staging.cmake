# Run by cpack on the files it has installed for the Debian package, before it packs them: the
# manual pages compressed, the Debian changelog made from CHANGELOG.md, the static archives
# without their debugging information, and the package's time stamps set to the release's date.
# Everything is compressed with gzip -9n (no name, no time), so the same source gives the same
# package.
if(NOT CPACK_GENERATOR STREQUAL "DEB")
  return()
endif()
include(${CMAKE_CURRENT_LIST_DIR}/debian_changelog.cmake)

set(staged ${CPACK_TEMPORARY_DIRECTORY}${CPACK_PACKAGING_INSTALL_PREFIX})

function(suite_gzip file)
  execute_process(COMMAND gzip -9nf ${file} RESULT_VARIABLE status)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "gzip -9n ${file} failed: ${status}")
  endif()
endfunction()

# Every time stamp in the package (cpack's DEB generator reads SOURCE_DATE_EPOCH).
suite_release_epoch(${CPACK_SUITE_SOURCE_DIR} epoch)
if(epoch STREQUAL "")
  message(FATAL_ERROR "no date for the package: set SOURCE_DATE_EPOCH")
endif()
set(ENV{SOURCE_DATE_EPOCH} ${epoch})

file(GLOB pages ${staged}/share/man/man*/*.[1-9])
foreach(page ${pages})
  suite_gzip(${page})
endforeach()

set(doc ${staged}/share/doc/${CPACK_PACKAGE_NAME})
file(READ ${CPACK_SUITE_SOURCE_DIR}/CHANGELOG.md changelog)
suite_debian_changelog(${CPACK_PACKAGE_NAME} "${changelog}" "${CPACK_DEBIAN_PACKAGE_MAINTAINER}" debian_changelog)
file(WRITE ${doc}/changelog "${debian_changelog}")
file(CHMOD ${doc}/changelog PERMISSIONS OWNER_READ OWNER_WRITE GROUP_READ WORLD_READ)
suite_gzip(${doc}/changelog)

# The archives keep their symbols, which a program linking them needs.
file(GLOB_RECURSE archives ${staged}/lib/*.a)
foreach(archive ${archives})
  execute_process(COMMAND ${CPACK_SUITE_STRIP} --strip-debug --remove-section=.comment --remove-section=.note
                          --enable-deterministic-archives ${archive} RESULT_VARIABLE status)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "${CPACK_SUITE_STRIP} --strip-debug ${archive} failed: ${status}")
  endif()
endforeach()
