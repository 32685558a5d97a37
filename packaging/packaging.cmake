# Install rules and packages: the game as a Linux desktop game, laid out as Debian lays out games.
#
#   PREFIX/games/fenroot                      the program (Debian puts games in /usr/games)
#   PREFIX/lib/fenroot/fenroot-window.so      the window module: the SDL backend, which the program
#                                             opens from there only when it opens a window
#   PREFIX/share/games/fenroot/               the whole assets/ tree (Debian: /usr/share/games/PACKAGE)
#   PREFIX/share/applications/ID.desktop      the launcher entry
#   PREFIX/share/icons/hicolor/*/apps/ID.*    the icon, 64 to 512 px and scalable
#   PREFIX/share/metainfo/ID.metainfo.xml     what software centres show
#   PREFIX/share/man/man6/fenroot.6.gz        the manual
#   PREFIX/share/doc/fenroot/                 README.md and copyright
#
# The program finds its assets (../share/games/fenroot) and its window module (../lib/fenroot) from
# its own location, so the tree works under any prefix and after being moved. `cpack` from the
# release build makes fenroot_VERSION_ARCH.deb (installing under /usr) and a .tar.gz of the
# relocatable tree.

set(FENROOT_APP_ID "com.tarnwick.Fenroot")
set(FENROOT_RELEASE_DATE "2026-12-25")  # the date of the release PROJECT_VERSION names
set(FENROOT_HOMEPAGE "https://tarnwick.com/fenroot" CACHE STRING "The game's web page (metainfo, package)")
set(FENROOT_PROGRAM_DIR "games" CACHE STRING
    "Where the program goes under the prefix: games (Debian's place for games) or bin (on PATH for a ~/.local install)")

install(TARGETS fenroot RUNTIME DESTINATION ${FENROOT_PROGRAM_DIR})
if(TARGET fenroot_window)
  # The program finds it from its own place: PROGRAM_DIR/../lib/fenroot (app/backend_choice.cpp).
  install(TARGETS fenroot_window LIBRARY DESTINATION lib/fenroot)
endif()
install(DIRECTORY ${PROJECT_SOURCE_DIR}/assets/ DESTINATION share/games/fenroot)
install(FILES packaging/${FENROOT_APP_ID}.desktop DESTINATION share/applications)
foreach(size 64 128 256 512)
  install(FILES assets/icon/fenroot-${size}.png DESTINATION share/icons/hicolor/${size}x${size}/apps
    RENAME ${FENROOT_APP_ID}.png)
endforeach()
install(FILES assets/icon/fenroot.svg DESTINATION share/icons/hicolor/scalable/apps RENAME ${FENROOT_APP_ID}.svg)

configure_file(packaging/${FENROOT_APP_ID}.metainfo.xml.in ${PROJECT_BINARY_DIR}/${FENROOT_APP_ID}.metainfo.xml @ONLY)
install(FILES ${PROJECT_BINARY_DIR}/${FENROOT_APP_ID}.metainfo.xml DESTINATION share/metainfo)

# The manual, compressed as Debian keeps manuals (gzip -9n: no name or time in the header).
configure_file(packaging/fenroot.6 ${PROJECT_BINARY_DIR}/fenroot.6 @ONLY)
find_program(GZIP_PROGRAM gzip REQUIRED)
add_custom_command(OUTPUT ${PROJECT_BINARY_DIR}/fenroot.6.gz
  COMMAND ${GZIP_PROGRAM} -9n -c ${PROJECT_BINARY_DIR}/fenroot.6 > ${PROJECT_BINARY_DIR}/fenroot.6.gz
  DEPENDS ${PROJECT_BINARY_DIR}/fenroot.6 VERBATIM)
add_custom_target(fenroot_manual ALL DEPENDS ${PROJECT_BINARY_DIR}/fenroot.6.gz)
install(FILES ${PROJECT_BINARY_DIR}/fenroot.6.gz DESTINATION share/man/man6)
install(FILES README.md packaging/copyright DESTINATION share/doc/fenroot)

# Packages.
set(CPACK_PACKAGE_NAME fenroot)
set(CPACK_PACKAGE_VENDOR Tarnwick)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "casual arena game: drag your monster, eat the smaller ones, grow")
set(CPACK_PACKAGE_HOMEPAGE_URL ${FENROOT_HOMEPAGE})
set(CPACK_PACKAGE_CONTACT "Tarnwick games <games@tarnwick.com>")
set(CPACK_STRIP_FILES ON)
set(CPACK_GENERATOR DEB TGZ)
set(CPACK_SOURCE_GENERATOR "")
set(CPACK_PROJECT_CONFIG_FILE ${PROJECT_SOURCE_DIR}/packaging/cpack_generators.cmake)

set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)  # fenroot_VERSION_ARCH.deb
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# The game draws Chinese, Japanese and Korean text with this font (fontconfig finds the others).
set(CPACK_DEBIAN_PACKAGE_DEPENDS "fonts-wqy-microhei")
# CPack puts the summary above this as the description's first line.
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION "Fenroot is a casual arena game for one finger. Drag your monster around the
field, eat monsters of your level or below, and grow through a twenty-level
ladder of ever larger creatures while the camera zooms out. Keep away from the
bigger ones: a touch costs one of three hit points, and a monster four or more
levels above you eats you outright. Potions, diamonds and black holes drift
across the field to help you; poison kills.
.
It plays with the mouse or a touch screen, in Chinese, English, Spanish,
Japanese, Korean or Portuguese, and keeps everything on this machine.")

# The relocatable tree: fenroot-VERSION-linux-ARCH/ with games/, share/ inside.
set(CPACK_ARCHIVE_FILE_NAME "fenroot-${PROJECT_VERSION}-linux-${CMAKE_SYSTEM_PROCESSOR}")
set(CPACK_PACKAGE_FILE_NAME "fenroot-${PROJECT_VERSION}-linux-${CMAKE_SYSTEM_PROCESSOR}")
include(CPack)
