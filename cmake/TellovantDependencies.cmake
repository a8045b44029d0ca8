# Third-party libraries, all from Debian packages (./do installs them).
#
# What the SDK's own libraries link is found with tv_library_package (a name, then the least version and
# any other argument of find_package) or tv_library_pkg_module: besides finding it here, each records the
# call that the installed package's config makes again for a host.
macro(tv_library_package name)
  find_package(${name} ${ARGN} REQUIRED)
  set_property(GLOBAL APPEND_STRING PROPERTY TV_PACKAGE_DEPENDENCIES "find_dependency(${name} ${ARGN})\n")
endmacro()
macro(tv_library_pkg_module prefix module)
  pkg_check_modules(${prefix} REQUIRED IMPORTED_TARGET ${module})
  set_property(GLOBAL APPEND_STRING PROPERTY TV_PACKAGE_DEPENDENCIES
    "pkg_check_modules(${prefix} REQUIRED IMPORTED_TARGET ${module})\n")
endmacro()

tv_library_package(Threads)
tv_library_package(PkgConfig)
# 7.87: transfers are ended without waiting for their name lookup (CURLOPT_QUICK_EXIT).
tv_library_package(CURL 7.87)
tv_library_package(OpenSSL)
tv_library_package(Boost)
tv_library_package(nlohmann_json)
tv_library_pkg_module(THRIFT thrift)
tv_library_pkg_module(PLIST libplist-2.0)
tv_library_package(PNG)
tv_library_package(JPEG)
tv_library_package(GIF)

# What the tests, the emulator and the benchmarks need besides.
if(TV_TESTS)
  find_package(GTest REQUIRED)
  include(GoogleTest)
  # The tests' own HTTP clients and fake servers. Debian's cpp-httplib is a compiled library; its
  # pkg-config file carries the defines that its header must be compiled with.
  pkg_check_modules(CPP_HTTPLIB REQUIRED IMPORTED_TARGET cpp-httplib)
endif()
if(TV_EMULATOR)
  find_program(THRIFT_COMPILER thrift REQUIRED)
endif()
if(TV_BENCH)
  find_package(benchmark REQUIRED)
endif()
