# The libraries from the system (Debian's -dev packages), found through their CMake files or by
# name, so configuring needs no pkg-config. Each becomes one bus:: target; the Android build
# defines the same targets from source releases instead (android/native/CMakeLists.txt).
find_package(SQLite3 REQUIRED)
find_package(nlohmann_json 3 REQUIRED)
find_package(SDL2 CONFIG REQUIRED)
find_package(SDL2_mixer CONFIG REQUIRED)
find_package(SDL2_ttf CONFIG REQUIRED)
find_package(ZLIB REQUIRED)

# Bullet's own config file hard-codes /usr, which is wrong under a sysroot: look it up by hand.
find_path(BUS_BULLET_INCLUDE btBulletDynamicsCommon.h PATH_SUFFIXES bullet REQUIRED)
add_library(bus_bullet INTERFACE)
target_include_directories(bus_bullet SYSTEM INTERFACE ${BUS_BULLET_INCLUDE})
foreach(lib BulletDynamics BulletCollision LinearMath)
  find_library(BUS_BULLET_${lib} ${lib} REQUIRED)
  target_link_libraries(bus_bullet INTERFACE ${BUS_BULLET_${lib}})
endforeach()
add_library(bus::bullet ALIAS bus_bullet)

find_path(BUS_GLES_INCLUDE GLES3/gl3.h REQUIRED)
find_library(BUS_GLES_LIB GLESv2 REQUIRED)
find_library(BUS_EGL_LIB EGL REQUIRED)
add_library(bus_gles INTERFACE)
target_include_directories(bus_gles SYSTEM INTERFACE ${BUS_GLES_INCLUDE})
target_link_libraries(bus_gles INTERFACE ${BUS_GLES_LIB} ${BUS_EGL_LIB})
add_library(bus::gles ALIAS bus_gles)

add_library(bus_sdl2 INTERFACE)
target_link_libraries(bus_sdl2 INTERFACE SDL2::SDL2 SDL2_mixer::SDL2_mixer SDL2_ttf::SDL2_ttf)
add_library(bus::sdl2 ALIAS bus_sdl2)

add_library(bus::sqlite ALIAS SQLite::SQLite3)
add_library(bus::json ALIAS nlohmann_json::nlohmann_json)
add_library(bus::zlib ALIAS ZLIB::ZLIB)
