# The libraries for programmers: the substitute PC, the console layer and the toolkit installed
# with their headers (under include/textsuite) and a CMake package configuration, so that
#   find_package(textsuite CONFIG REQUIRED)
#   target_link_libraries(app PRIVATE textsuite::toolkit)
# builds a program of one's own on them.
include(CMakePackageConfigHelpers)

set(textsuite_cmake_dir ${CMAKE_INSTALL_LIBDIR}/cmake/textsuite)
foreach(lib platform console toolkit)
  set_target_properties(${lib} PROPERTIES OUTPUT_NAME textsuite-${lib} EXPORT_NAME ${lib})
  install(DIRECTORY ${PROJECT_SOURCE_DIR}/${lib} DESTINATION ${CMAKE_INSTALL_INCLUDEDIR}/textsuite
          FILES_MATCHING PATTERN "*.h")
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
