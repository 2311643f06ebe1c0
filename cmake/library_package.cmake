# The libraries for programmers: the substitute PC, the console layer and the toolkit installed
# with their headers (under include/textsuite) and a CMake package configuration, so that
#   find_package(textsuite CONFIG REQUIRED)
#   target_link_libraries(app PRIVATE textsuite::toolkit)
# builds a program of one's own on them.
include(CMakePackageConfigHelpers)

set(textsuite_cmake_dir ${CMAKE_INSTALL_LIBDIR}/cmake/textsuite)
foreach(lib platform console toolkit)
  set_target_properties(${lib} PROPERTIES OUTPUT_NAME textsuite-${lib} EXPORT_NAME ${lib})
endforeach()

# The headers a program built on the toolkit includes, and those they include in turn: the
# toolkit's, the console's (but for seam.h, the console's own way to the machine, and open_file.h,
# what its file parts share), the machine and the part of the core they name. The rest of the
# substitute PC is its own affair.
file(GLOB textsuite_public_headers RELATIVE ${PROJECT_SOURCE_DIR} CONFIGURE_DEPENDS
     ${PROJECT_SOURCE_DIR}/toolkit/*.h ${PROJECT_SOURCE_DIR}/console/*.h)
list(REMOVE_ITEM textsuite_public_headers console/seam.h console/open_file.h)
list(APPEND textsuite_public_headers platform/machine.h platform/presenter.h)
foreach(h bios_key clock diagnostics memory poll_gate regs scroll settings signals)
  list(APPEND textsuite_public_headers platform/core/${h}.h)
endforeach()
foreach(h ${textsuite_public_headers})
  get_filename_component(dir ${h} DIRECTORY)
  install(FILES ${PROJECT_SOURCE_DIR}/${h} DESTINATION ${CMAKE_INSTALL_INCLUDEDIR}/textsuite/${dir})
endforeach()
install(TARGETS platform console toolkit EXPORT textsuiteTargets
        ARCHIVE DESTINATION ${CMAKE_INSTALL_LIBDIR})
install(EXPORT textsuiteTargets NAMESPACE textsuite:: DESTINATION ${textsuite_cmake_dir})

configure_package_config_file(${PROJECT_SOURCE_DIR}/cmake/textsuiteConfig.cmake.in
                              ${PROJECT_BINARY_DIR}/textsuiteConfig.cmake
                              INSTALL_DESTINATION ${textsuite_cmake_dir})
write_basic_package_version_file(${PROJECT_BINARY_DIR}/textsuiteConfigVersion.cmake
                                 VERSION ${PROJECT_VERSION} COMPATIBILITY SameMajorVersion)
install(FILES ${PROJECT_BINARY_DIR}/textsuiteConfig.cmake ${PROJECT_BINARY_DIR}/textsuiteConfigVersion.cmake
        DESTINATION ${textsuite_cmake_dir})
