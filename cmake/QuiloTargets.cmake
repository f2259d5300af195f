option(QUILO_FUZZ "Build the fuzz harnesses of the file readers (clang with libFuzzer)" OFF)

# Compiler options for every target of ours: warnings (errors with QUILO_WERROR), never in
# third-party headers (those come in as SYSTEM includes through their targets).
function(quilo_target_options target)
  if(QUILO_FUZZ)
    # Coverage for the fuzzer; the compiler of record is g++, so clang's warnings do not stop it.
    target_compile_options(${target} PRIVATE -Wall -Wextra -fsanitize=fuzzer-no-link,address,undefined
      -fno-omit-frame-pointer)
    target_link_options(${target} PRIVATE -fsanitize=address,undefined)
    return()
  endif()
  target_compile_options(${target} PRIVATE -Wall -Wextra)
  # GCC 12 and later, at -O3, report overlapping copies inside std::string that cannot happen
  # (GCC bug 105329); there the warning says nothing about our code.
  if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU" AND CMAKE_CXX_COMPILER_VERSION VERSION_GREATER_EQUAL 12)
    target_compile_options(${target} PRIVATE -Wno-restrict)
  endif()
  if(QUILO_WERROR)
    target_compile_options(${target} PRIVATE -Werror)
  endif()
  if(QUILO_SANITIZE)
    target_compile_options(${target} PRIVATE -fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
    target_link_options(${target} PRIVATE -fsanitize=address,undefined)
  endif()
endfunction()

# Sources of a folder, picked up as files are added (several people work in one folder at once).
function(quilo_glob out)
  file(GLOB _files CONFIGURE_DEPENDS ${ARGN})
  set(${out} ${_files} PARENT_SCOPE)
endfunction()

# A static library from the sources matching GLOBS; an interface library while the folder has none yet.
function(quilo_library name)
  cmake_parse_arguments(QL "QT" "" "GLOBS;LIBS" ${ARGN})
  quilo_glob(_src ${QL_GLOBS})
  if(_src)
    add_library(${name} STATIC ${_src})
    target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR})
    target_link_libraries(${name} PUBLIC ${QL_LIBS})
    quilo_target_options(${name})
    if(QL_QT)
      set_target_properties(${name} PROPERTIES AUTOMOC ON)
    endif()
  else()
    add_library(${name} INTERFACE)
    target_include_directories(${name} INTERFACE ${PROJECT_SOURCE_DIR})
    target_link_libraries(${name} INTERFACE ${QL_LIBS})
  endif()
endfunction()

# One GoogleTest executable per test folder; LABELS mark its tests for ctest -L / -LE.
function(quilo_test_folder name)
  cmake_parse_arguments(QT "QT" "" "LIBS;LABELS" ${ARGN})
  quilo_glob(_src ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  if(NOT _src)
    return()
  endif()
  add_executable(${name} ${_src})
  quilo_target_options(${name})
  if(QT_QT)
    set_target_properties(${name} PROPERTIES AUTOMOC ON)
  endif()
  target_link_libraries(${name} PRIVATE ${QT_LIBS} GTest::gtest GTest::gtest_main GTest::gmock)
  target_compile_definitions(${name} PRIVATE
    QUILO_TEST_DATA_DIR="${CMAKE_CURRENT_SOURCE_DIR}/data"
    QUILO_BIN_DIR="${CMAKE_BINARY_DIR}/bin")
  if(QT_LABELS)
    gtest_discover_tests(${name} DISCOVERY_MODE PRE_TEST
      PROPERTIES LABELS "${QT_LABELS}" ENVIRONMENT "QT_QPA_PLATFORM=offscreen;LC_ALL=C.UTF-8")
  else()
    gtest_discover_tests(${name} DISCOVERY_MODE PRE_TEST
      PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen;LC_ALL=C.UTF-8")
  endif()
endfunction()

# A room of the workbench: a static library of workbench/<room>/*.cpp linking the rooms named in
# ROOMS (and through them the rooms below those) and LIBS. Its files may include only its own
# room, the rooms below it and the Qt-free document, canvas and run model: a check over them runs
# before the room compiles, so an include against the order of the rooms fails the build.
function(quilo_room room)
  cmake_parse_arguments(QR "" "" "ROOMS;LIBS" ${ARGN})
  set(_allowed ${room} document canvas runmodel)
  set(_libs ${QR_LIBS})
  foreach(_below IN LISTS QR_ROOMS)
    get_property(_theirs GLOBAL PROPERTY QUILO_ROOM_${_below})
    list(APPEND _allowed ${_theirs})
    list(APPEND _libs quilo_${_below})
  endforeach()
  list(REMOVE_DUPLICATES _allowed)
  set_property(GLOBAL PROPERTY QUILO_ROOM_${room} ${_allowed})

  set(_dir ${CMAKE_CURRENT_SOURCE_DIR}/${room})
  quilo_glob(_src ${_dir}/*.cpp)
  list(FILTER _src EXCLUDE REGEX "/app/main\\.cpp$")
  quilo_glob(_headers ${_dir}/*.h)
  set(_files ${_src} ${_headers})
  string(REPLACE ";" "|" _allowed_arg "${_allowed}")
  string(REPLACE ";" "|" _files_arg "${_files}")
  set(_stamp ${CMAKE_CURRENT_BINARY_DIR}/${room}-includes.stamp)
  add_custom_command(OUTPUT ${_stamp}
    COMMAND ${CMAKE_COMMAND} -DROOM=${room} -DALLOWED=${_allowed_arg} -DFILES=${_files_arg} -DSTAMP=${_stamp}
            -P ${PROJECT_SOURCE_DIR}/cmake/CheckRoomIncludes.cmake
    DEPENDS ${_files} ${PROJECT_SOURCE_DIR}/cmake/CheckRoomIncludes.cmake
    COMMENT "Checking the includes of the ${room} room" VERBATIM)

  add_library(quilo_${room} STATIC ${_src} ${_stamp})
  target_include_directories(quilo_${room} PUBLIC ${PROJECT_SOURCE_DIR})
  target_link_libraries(quilo_${room} PUBLIC ${_libs})
  set_target_properties(quilo_${room} PROPERTIES AUTOMOC ON)
  quilo_target_options(quilo_${room})
endfunction()
