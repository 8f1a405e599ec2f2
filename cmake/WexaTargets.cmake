# Compile options shared by every project target, and the helpers that make
# libraries and tests with them.

# GCC 12 reports std::optional members as maybe-uninitialized in optimised builds
# (a known false positive), which would bury real warnings.
# -Winvalid-pch: a target whose flags would make the shared precompiled header
# unusable says so (and fails with WEXA_WERROR) instead of silently compiling
# without it.
set(WEXA_WARNINGS -Wall -Wextra -Winvalid-pch $<$<CXX_COMPILER_ID:GNU>:-Wno-maybe-uninitialized>)
if(WEXA_WERROR)
  list(APPEND WEXA_WARNINGS -Werror)
endif()

if(WEXA_SANITIZE)
  set(WEXA_SANITIZER_FLAGS -fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
  add_compile_options(${WEXA_SANITIZER_FLAGS})
  add_link_options(${WEXA_SANITIZER_FLAGS})
endif()

# Relative relocations packed (DT_RELR, glibc 2.36 and later): at each launch
# the loader reads a few kilobytes instead of a table of over a hundred.
include(CheckLinkerFlag)
check_linker_flag(CXX "-Wl,-z,pack-relative-relocs" WEXA_LINKER_PACKS_RELOCATIONS)
if(WEXA_LINKER_PACKS_RELOCATIONS)
  add_link_options(-Wl,-z,pack-relative-relocs)
endif()

# One precompiled header serves every library, program and test: it holds only
# Qt Core headers, which read none of the definitions the targets differ in
# (QT_WIDGETS_LIB, QT_TESTCASE_BUILDDIR, ...), so the compiler accepts it for
# all of them and it is built once instead of once per target.
add_library(wexa_pch STATIC ${CMAKE_CURRENT_LIST_DIR}/pch.cpp)
target_link_libraries(wexa_pch PRIVATE Qt6::Core)
target_compile_options(wexa_pch PRIVATE ${WEXA_WARNINGS})
target_compile_definitions(wexa_pch PRIVATE QT_NO_KEYWORDS)
target_precompile_headers(wexa_pch PRIVATE <QtCore/QObject> <QtCore/QString> <QtCore/QJsonObject> <QtCore/QJsonValue>)

# Every project target gets the warnings and the shared precompiled header.
function(wexa_configure_target target)
  target_compile_options(${target} PRIVATE ${WEXA_WARNINGS})
  target_compile_definitions(${target} PRIVATE QT_NO_KEYWORDS)
  target_precompile_headers(${target} REUSE_FROM wexa_pch)
endfunction()

# wexa_add_library(name SOURCES ... LIBS ...)
function(wexa_add_library name)
  cmake_parse_arguments(ARG "" "" "SOURCES;LIBS" ${ARGN})
  add_library(${name} STATIC ${ARG_SOURCES})
  target_include_directories(${name} PUBLIC ${CMAKE_CURRENT_SOURCE_DIR}/..)
  target_link_libraries(${name} PUBLIC ${ARG_LIBS})
  wexa_configure_target(${name})
endfunction()

# wexa_add_test(name SOURCES ... LIBS ... [WRAPPER script ...] [LABELS ...] [TIMEOUT s])
# Registers a QtTest binary with CTest. Tests run headless on the offscreen
# platform; WRAPPER runs the binary inside an environment it prepares (a
# private D-Bus session with a keyring, or an X server).
function(wexa_add_test name)
  cmake_parse_arguments(ARG "" "TIMEOUT" "SOURCES;LIBS;LABELS;WRAPPER" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE Qt6::Test ${ARG_LIBS})
  target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR}/tests/support)
  wexa_configure_target(${name})
  if(ARG_WRAPPER)
    add_test(NAME ${name} COMMAND ${ARG_WRAPPER} $<TARGET_FILE:${name}>)
  else()
    add_test(NAME ${name} COMMAND ${name})
  endif()
  if(NOT ARG_TIMEOUT)
    set(ARG_TIMEOUT 300)
  endif()
  set_tests_properties(${name} PROPERTIES
    TIMEOUT ${ARG_TIMEOUT}
    LABELS "${ARG_LABELS}"
    ENVIRONMENT "QT_QPA_PLATFORM=offscreen;${WEXA_TEST_ENVIRONMENT}")
endfunction()
