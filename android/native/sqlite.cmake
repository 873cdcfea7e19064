# SQLite built from its source tree (Debian's copy of the release, whose hash the signed Sources
# index gives; the amalgamation is not in it). The files SQLite's build generates are made at
# configure time: parse.c/.h and keywordhash.h by SQLite's own C tools, built for the build
# machine (a C compiler for it is needed, `cc` or BUS_HOST_C_COMPILER), and opcodes.h/.c and
# sqlite3.h by sqlite_generate.cmake (no Tcl needed). Then the core sources compile as they are.
#
# Defines bus_sqlite (static) with sqlite3.h on its public include path. Needs bus_fetch().
include(${CMAKE_CURRENT_LIST_DIR}/sqlite_generate.cmake)
bus_fetch(sqlite)
FetchContent_Populate(sqlite)
set(bus_sqlite_top ${sqlite_SOURCE_DIR})
# Made once per release (a new pin makes them again).
file(STRINGS ${bus_sqlite_top}/manifest.uuid bus_sqlite_id LIMIT_COUNT 1)
string(SUBSTRING "${bus_sqlite_id}" 0 16 bus_sqlite_id)
set(bus_sqlite_gen ${CMAKE_BINARY_DIR}/sqlite-gen-${bus_sqlite_id})

function(bus_sqlite_run what)
  execute_process(${ARGN} RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE out)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "SQLite: ${what} failed:\n${out}")
  endif()
endfunction()

if(NOT EXISTS ${bus_sqlite_gen}/include/sqlite3.h)
  file(MAKE_DIRECTORY ${bus_sqlite_gen}/include)
  set(tools ${bus_sqlite_gen}/tools)
  set(host_cc "")
  if(BUS_HOST_C_COMPILER)
    set(host_cc -DCMAKE_C_COMPILER=${BUS_HOST_C_COMPILER})
  endif()
  set(make_program "")
  if(CMAKE_MAKE_PROGRAM)
    set(make_program -DCMAKE_MAKE_PROGRAM=${CMAKE_MAKE_PROGRAM})
  endif()
  # A clean environment for the build machine's compiler: none of the Android toolchain.
  bus_sqlite_run("configuring its tools for the build machine (is a C compiler for it installed? \
set BUS_HOST_C_COMPILER to one)"
    COMMAND ${CMAKE_COMMAND} -E env --unset=CC --unset=CFLAGS --unset=LDFLAGS
      ${CMAKE_COMMAND} -S ${CMAKE_CURRENT_LIST_DIR}/sqlite-tools -B ${tools}
      -G ${CMAKE_GENERATOR} ${make_program} ${host_cc} -DCMAKE_BUILD_TYPE=Release
      -DSQLITE_TOP=${bus_sqlite_top})
  bus_sqlite_run("building its tools" COMMAND ${CMAKE_COMMAND} --build ${tools})
  file(COPY ${bus_sqlite_top}/src/parse.y ${bus_sqlite_top}/tool/lempar.c
    DESTINATION ${bus_sqlite_gen})
  bus_sqlite_run("lemon" COMMAND ${tools}/lemon -s parse.y WORKING_DIRECTORY ${bus_sqlite_gen})
  bus_sqlite_run("mkkeywordhash" COMMAND ${tools}/mkkeywordhash
    OUTPUT_FILE ${bus_sqlite_gen}/keywordhash.h)
  execute_process(COMMAND ${tools}/mksourceid manifest WORKING_DIRECTORY ${bus_sqlite_top}
    OUTPUT_VARIABLE source_id RESULT_VARIABLE rc OUTPUT_STRIP_TRAILING_WHITESPACE)
  if(NOT rc EQUAL 0 OR source_id STREQUAL "")
    message(FATAL_ERROR "SQLite: mksourceid failed")
  endif()
  bus_sqlite_opcodes_h(${bus_sqlite_gen}/parse.h ${bus_sqlite_top}/src/vdbe.c
    ${bus_sqlite_gen}/opcodes.h)
  bus_sqlite_opcodes_c(${bus_sqlite_gen}/opcodes.h ${bus_sqlite_gen}/opcodes.c)
  # Written last: its presence says the rest is there.
  file(COPY ${bus_sqlite_top}/src/sqlite3ext.h DESTINATION ${bus_sqlite_gen}/include)
  bus_sqlite_sqlite3_h(${bus_sqlite_top} "${source_id}" ${bus_sqlite_gen}/include/sqlite3.h)
endif()

file(GLOB bus_sqlite_sources ${bus_sqlite_top}/src/*.c)
list(FILTER bus_sqlite_sources EXCLUDE REGEX "/(test[^/]*|tclsqlite)\\.c$")
add_library(bus_sqlite STATIC ${bus_sqlite_sources} ${bus_sqlite_gen}/parse.c
  ${bus_sqlite_gen}/opcodes.c)
target_include_directories(bus_sqlite PRIVATE ${bus_sqlite_gen} ${bus_sqlite_top}/src)
target_include_directories(bus_sqlite SYSTEM PUBLIC ${bus_sqlite_gen}/include)
# Scratch files in memory: a phone has no temp folder to give.
target_compile_definitions(bus_sqlite PRIVATE SQLITE_TEMP_STORE=3 SQLITE_OMIT_LOAD_EXTENSION
  SQLITE_THREADSAFE=1)
