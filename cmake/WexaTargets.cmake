# Compile options shared by every project target, and the helpers that make
# libraries and tests with them.

# GCC 12 reports std::optional members as maybe-uninitialized in optimised builds
# (a known false positive), which would bury real warnings.
set(WEXA_WARNINGS -Wall -Wextra $<$<CXX_COMPILER_ID:GNU>:-Wno-maybe-uninitialized>)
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

# Every project target gets the warnings and QCoro's coroutine flags.
function(wexa_configure_target target)
  target_compile_options(${target} PRIVATE ${WEXA_WARNINGS})
  target_compile_definitions(${target} PRIVATE QT_NO_KEYWORDS)
endfunction()

# wexa_add_library(name SOURCES ... LIBS ...)
function(wexa_add_library name)
  cmake_parse_arguments(ARG "" "" "SOURCES;LIBS" ${ARGN})
  add_library(${name} STATIC ${ARG_SOURCES})
  target_include_directories(${name} PUBLIC ${CMAKE_CURRENT_SOURCE_DIR}/..)
  target_link_libraries(${name} PUBLIC ${ARG_LIBS})
  target_precompile_headers(${name} PRIVATE <QtCore/QObject> <QtCore/QString> <QtCore/QJsonObject> <QtCore/QJsonValue>)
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
