# What `cmake --install` puts in place for a host app: the public headers (<tellovant/...>), the headers
# of the platform stand-ins the host app runs on (<hostkit/...>), the libraries and a CMake package, so
# that a host writes
#   find_package(tellovant CONFIG REQUIRED)
#   target_link_libraries(app PRIVATE tellovant::tellovant)
include(CMakePackageConfigHelpers)

set_target_properties(tellovant_ios PROPERTIES EXPORT_NAME tellovant)
set_target_properties(tellovant_core PROPERTIES EXPORT_NAME core)
set_target_properties(tellovant_hostkit PROPERTIES EXPORT_NAME hostkit)
# Installed shared libraries find each other beside themselves.
set_target_properties(tellovant_ios tellovant_core tellovant_hostkit PROPERTIES INSTALL_RPATH "$ORIGIN")

set(TV_PACKAGE_DIR ${CMAKE_INSTALL_LIBDIR}/cmake/tellovant)
install(TARGETS tellovant_ios tellovant_core tellovant_hostkit EXPORT tellovantTargets
  ARCHIVE DESTINATION ${CMAKE_INSTALL_LIBDIR}
  LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR}
  RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(DIRECTORY ${PROJECT_SOURCE_DIR}/ios-library/include/tellovant DESTINATION ${CMAKE_INSTALL_INCLUDEDIR})
install(DIRECTORY ${PROJECT_SOURCE_DIR}/hostkit/ DESTINATION ${CMAKE_INSTALL_INCLUDEDIR}/hostkit
  FILES_MATCHING PATTERN "*.h")
install(EXPORT tellovantTargets NAMESPACE tellovant:: DESTINATION ${TV_PACKAGE_DIR})

get_property(TV_PACKAGE_DEPENDENCIES GLOBAL PROPERTY TV_PACKAGE_DEPENDENCIES)
configure_package_config_file(${CMAKE_CURRENT_LIST_DIR}/tellovantConfig.cmake.in
  ${CMAKE_CURRENT_BINARY_DIR}/tellovantConfig.cmake INSTALL_DESTINATION ${TV_PACKAGE_DIR})
write_basic_package_version_file(${CMAKE_CURRENT_BINARY_DIR}/tellovantConfigVersion.cmake
  VERSION 6.22.0 COMPATIBILITY SameMajorVersion)
install(FILES ${CMAKE_CURRENT_BINARY_DIR}/tellovantConfig.cmake ${CMAKE_CURRENT_BINARY_DIR}/tellovantConfigVersion.cmake
  DESTINATION ${TV_PACKAGE_DIR})
