# Helpers that give every library and test executable the same shape.

function(tolvex_warnings target)
  target_compile_options(${target} PRIVATE -Wall -Wextra)
endfunction()

# tolvex_library(<name> [LINKS <targets>...])
# Builds src/<name>/**/*.cpp into the static library tolvex_<name>, with src/ on the include path.
function(tolvex_library name)
  cmake_parse_arguments(ARG "" "" "LINKS" ${ARGN})
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS
       ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/*.h)
  list(FILTER sources INCLUDE REGEX "\\.cpp$")
  if(NOT sources)
    # A library folder that holds no code yet still names its dependencies.
    add_library(tolvex_${name} INTERFACE)
    target_include_directories(tolvex_${name} INTERFACE ${PROJECT_SOURCE_DIR}/src)
    target_link_libraries(tolvex_${name} INTERFACE ${ARG_LINKS})
    return()
  endif()
  file(GLOB_RECURSE headers CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.h)
  add_library(tolvex_${name} STATIC ${sources} ${headers})
  target_include_directories(tolvex_${name} PUBLIC ${PROJECT_SOURCE_DIR}/src)
  target_link_libraries(tolvex_${name} PUBLIC ${ARG_LINKS})
  set_target_properties(tolvex_${name} PROPERTIES AUTOMOC ON)
  tolvex_warnings(tolvex_${name})
endfunction()

# tolvex_test(<name> [LINKS <targets>...])
# Builds tests/<name>/**/*.cpp into <name>_tests and registers each GoogleTest case with CTest.
function(tolvex_test name)
  cmake_parse_arguments(ARG "" "" "LINKS" ${ARGN})
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS
       ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/*.h)
  list(FILTER sources INCLUDE REGEX "\\.cpp$")
  if(NOT sources)
    return()
  endif()
  add_executable(${name}_tests ${sources})
  target_link_libraries(${name}_tests PRIVATE ${ARG_LINKS} tolvex_testsupport GTest::gtest GTest::gmock)
  tolvex_path_definitions(${name}_tests
      TOLVEX_CORPUS_DIR="${PROJECT_SOURCE_DIR}/../shared/corpus"
      TOLVEX_TEST_DATA_DIR="${PROJECT_SOURCE_DIR}/tests/data")
  set_target_properties(${name}_tests PROPERTIES AUTOMOC ON)
  tolvex_warnings(${name}_tests)
  gtest_discover_tests(${name}_tests
      DISCOVERY_MODE PRE_TEST
      DISCOVERY_TIMEOUT 60
      PROPERTIES TIMEOUT 600 ENVIRONMENT "QT_QPA_PLATFORM=offscreen" ENVIRONMENT_MODIFICATION "LC_ALL=set:C.UTF-8")
endfunction()

# tolvex_loadable_module(<target>)
# A module the program opens on first use (src/core/loadable_module.h): built from its own sources
# alone, leaving no symbol for the program to supply (but a sanitized build's runtime), showing
# only its entry point, and installed in <libdir>/tolvex, where the installed program looks.
function(tolvex_loadable_module target)
  target_include_directories(${target} PRIVATE ${PROJECT_SOURCE_DIR}/src)
  if(NOT TOLVEX_FUZZ AND NOT TOLVEX_TSAN)
    target_link_options(${target} PRIVATE -Wl,-z,defs)
  endif()
  set_target_properties(${target} PROPERTIES CXX_VISIBILITY_PRESET hidden VISIBILITY_INLINES_HIDDEN ON)
  tolvex_warnings(${target})
  include(GNUInstallDirs)
  install(TARGETS ${target} LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR}/tolvex)
endfunction()

# tolvex_path_definitions(<target> NAME="value"...)
# Definitions whose values are paths of this checkout or build tree, given only to the target's
# sources that read them, directly or through a header of the project. Every other file then
# compiles to the same command in any checkout, so that a compiler cache serves one checkout's
# objects to another.
function(tolvex_path_definitions target)
  set(names "")
  foreach(definition IN LISTS ARGN)
    string(REGEX REPLACE "=.*" "" name "${definition}")
    list(APPEND names "${name}")
  endforeach()
  list(JOIN names "|" names_pattern)

  # The project's headers that read one of them, and those that include such a header.
  get_property(carriers GLOBAL PROPERTY "tolvex_carriers_${names_pattern}" SET)
  if(carriers)
    get_property(carriers GLOBAL PROPERTY "tolvex_carriers_${names_pattern}")
  else()
    file(GLOB_RECURSE headers ${PROJECT_SOURCE_DIR}/src/*.h ${PROJECT_SOURCE_DIR}/tests/*.h
         ${PROJECT_SOURCE_DIR}/bench/*.h ${PROJECT_SOURCE_DIR}/fuzz/*.h)
    set(carriers "")
    foreach(header IN LISTS headers)
      file(STRINGS ${header} hits REGEX "${names_pattern}")
      if(hits)
        get_filename_component(base ${header} NAME)
        list(APPEND carriers "${base}")
      endif()
    endforeach()
    set(grew TRUE)
    while(grew)
      set(grew FALSE)
      list(JOIN carriers "|" carriers_pattern)
      string(REPLACE "." "\\." carriers_pattern "${carriers_pattern}")
      foreach(header IN LISTS headers)
        get_filename_component(base ${header} NAME)
        if(NOT base IN_LIST carriers AND carriers)
          file(STRINGS ${header} hits REGEX "#include \"([^\"]*/)?(${carriers_pattern})\"")
          if(hits)
            list(APPEND carriers "${base}")
            set(grew TRUE)
          endif()
        endif()
      endforeach()
    endwhile()
    set_property(GLOBAL PROPERTY "tolvex_carriers_${names_pattern}" "${carriers}")
  endif()
  list(JOIN carriers "|" carriers_pattern)
  string(REPLACE "." "\\." carriers_pattern "${carriers_pattern}")

  get_target_property(sources ${target} SOURCES)
  get_target_property(source_dir ${target} SOURCE_DIR)
  foreach(source IN LISTS sources)
    if(NOT source MATCHES "\\.cpp$")
      continue()
    endif()
    if(NOT IS_ABSOLUTE "${source}")
      set(source "${source_dir}/${source}")
    endif()
    file(STRINGS ${source} hits REGEX "${names_pattern}")
    if(NOT hits AND carriers)
      file(STRINGS ${source} hits REGEX "#include \"([^\"]*/)?(${carriers_pattern})\"")
    endif()
    if(hits)
      set_property(SOURCE ${source} APPEND PROPERTY COMPILE_DEFINITIONS ${ARGN})
    endif()
  endforeach()
endfunction()
