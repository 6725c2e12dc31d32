# The build settings of every project of the tree: the top level and the fuzz
# targets' own (fuzz/CMakeLists.txt), written once.

set(CMAKE_CXX_STANDARD 20)
set(CMAKE_CXX_STANDARD_REQUIRED ON)
set(CMAKE_CXX_EXTENSIONS OFF)
set(CMAKE_EXPORT_COMPILE_COMMANDS ON)
if(NOT CMAKE_BUILD_TYPE)
  set(CMAKE_BUILD_TYPE RelWithDebInfo)
endif()

include(GNUInstallDirs)

# Warnings for all of our own code; fatal so that they are fixed at once.
add_library(karvelon_warnings INTERFACE)
target_compile_options(karvelon_warnings INTERFACE -Wall -Wextra -Wpedantic -Wshadow -Werror
  # GCC 12 reports std::string copies at -O3 as overlapping (its bug 105329).
  $<$<CXX_COMPILER_ID:GNU>:-Wno-restrict>)

# AddressSanitizer and UndefinedBehaviorSanitizer, for the build with
# KARVELON_SANITIZE=ON and for the fuzz targets: any report ends the run, so
# that a test fails on it and the fuzzer counts it as a crash.
set(KARVELON_SANITIZERS -fsanitize=address,undefined -fno-sanitize-recover=all
    -fno-omit-frame-pointer)
if(KARVELON_SANITIZE)
  add_compile_options(${KARVELON_SANITIZERS})
  add_link_options(-fsanitize=address,undefined)
endif()

# On 32-bit processors (armhf) the large-file and 64-bit time interfaces: a
# directory of a 64-bit file system lists, a file past 2 GiB opens, and a
# time past 2038 holds, as on 64-bit ones.
if(CMAKE_SIZEOF_VOID_P EQUAL 4)
  add_compile_definitions(_FILE_OFFSET_BITS=64 _TIME_BITS=64)
endif()

# The build tree has the same shape as an installation, so the launcher in
# build/bin finds the tool and its commands just as an installed one does.
set(KARVELON_LIBEXEC_DIR ${CMAKE_BINARY_DIR}/libexec/karvelon)
set(KARVELON_COMPANION_DIR ${KARVELON_LIBEXEC_DIR}/companions)
set(KARVELON_INSTALL_LIBEXEC ${CMAKE_INSTALL_LIBEXECDIR}/karvelon)
