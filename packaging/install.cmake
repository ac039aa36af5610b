# Installing the game: the program in a private directory, a launcher on the PATH that runs it in
# the player's own folder, and what a desktop and a package manager expect beside them. The layout
# is Debian's for games; every directory is relative to the prefix, so `cmake --install --prefix`
# works anywhere and the launcher finds the program from its own place.
set(CMAKE_INSTALL_DOCDIR "share/doc/tarkonya" CACHE PATH "Documentation directory (DATAROOTDIR/doc/tarkonya)")
include(GNUInstallDirs)
set(TARKONYA_INSTALL_GAMESDIR "games" CACHE PATH "Directory of the tarkonya launcher, on the PATH")
set(TARKONYA_INSTALL_GAMEDIR "lib/games/tarkonya" CACHE PATH "Private directory of the game program")
set(TARKONYA_FONT_DIR "/usr/share/fonts/truetype/roboto/unhinted/RobotoTTF" CACHE PATH
    "Where fonts-roboto-unhinted puts Roboto-Thin.ttf and Roboto-Light.ttf")
set(TARKONYA_APP_ID hu.dovrenka.tarkonya)
set(TARKONYA_RELEASE_DATE 2026-12-21)

# Directories made by installing are 0755 whatever the umask of whoever installs or packs (0002 for
# an ordinary user on Debian 13 and later), as the files' own modes already are.
set(CMAKE_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE
    WORLD_READ WORLD_EXECUTE)

set(packaging ${CMAKE_SOURCE_DIR}/packaging)
set(generated ${CMAKE_BINARY_DIR}/packaging)

file(RELATIVE_PATH GAME_FROM_LAUNCHER /prefix/${TARKONYA_INSTALL_GAMESDIR} /prefix/${TARKONYA_INSTALL_GAMEDIR})
configure_file(${packaging}/tarkonya.in ${generated}/tarkonya @ONLY)
configure_file(${packaging}/${TARKONYA_APP_ID}.metainfo.xml.in ${generated}/${TARKONYA_APP_ID}.metainfo.xml @ONLY)
configure_file(${packaging}/tarkonya.6.in ${generated}/tarkonya.6 @ONLY)

# The Debian package's own documents, debian/copyright and debian/changelog, are installed here
# for `make package`; a build from the Debian source package leaves them to debhelper.
option(TARKONYA_DEBIAN_DOCS "Install debian/copyright and debian/changelog (as changelog.Debian.gz)" ON)
# The package's version is the project's with the Debian revision of debian/changelog's last entry;
# the two must agree.
file(STRINGS ${CMAKE_SOURCE_DIR}/debian/changelog debian_entry LIMIT_COUNT 1)
if(NOT debian_entry MATCHES "^tarkonya \\(([^-)]+)-([^)]+)\\) ")
  message(FATAL_ERROR "debian/changelog does not start with an entry \"tarkonya (VERSION-REVISION) ...\"")
endif()
if(NOT CMAKE_MATCH_1 STREQUAL PROJECT_VERSION)
  message(FATAL_ERROR "debian/changelog's last entry is of version ${CMAKE_MATCH_1}, the project is ${PROJECT_VERSION}")
endif()
set(TARKONYA_DEBIAN_REVISION ${CMAKE_MATCH_2})

# The manual page and the changelogs are installed compressed, without a time stamp in the gzip header.
set(docs_to_compress ${generated}/tarkonya.6 ${packaging}/changelog)
configure_file(${CMAKE_SOURCE_DIR}/debian/changelog ${generated}/changelog.Debian COPYONLY)
if(TARKONYA_DEBIAN_DOCS)
  list(APPEND docs_to_compress ${generated}/changelog.Debian)
endif()
foreach(doc ${docs_to_compress})
  get_filename_component(name ${doc} NAME)
  add_custom_command(OUTPUT ${generated}/${name}.gz COMMAND gzip -9 -n -c ${doc} > ${generated}/${name}.gz
                     DEPENDS ${doc})
  list(APPEND compressed_docs ${generated}/${name}.gz)
endforeach()
add_custom_target(compressed_docs ALL DEPENDS ${compressed_docs})

install(TARGETS tarkonya DESTINATION ${TARKONYA_INSTALL_GAMEDIR})
install(PROGRAMS ${generated}/tarkonya DESTINATION ${TARKONYA_INSTALL_GAMESDIR})
install(FILES ${packaging}/${TARKONYA_APP_ID}.desktop DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/applications)
install(FILES ${generated}/${TARKONYA_APP_ID}.metainfo.xml DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/metainfo)
foreach(size 48 64 128 256)
  install(FILES ${packaging}/icons/${TARKONYA_APP_ID}-${size}.png
          DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/icons/hicolor/${size}x${size}/apps
          RENAME ${TARKONYA_APP_ID}.png)
endforeach()
install(FILES ${packaging}/icons/${TARKONYA_APP_ID}.svg DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/icons/hicolor/scalable/apps)
install(FILES ${generated}/tarkonya.6.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man6)
install(FILES ${generated}/changelog.gz DESTINATION ${CMAKE_INSTALL_DOCDIR})
if(TARKONYA_DEBIAN_DOCS)
  install(FILES ${CMAKE_SOURCE_DIR}/debian/copyright ${generated}/changelog.Debian.gz DESTINATION ${CMAKE_INSTALL_DOCDIR})
endif()

# `make package`: a .deb of the files above. Its dependencies are worked out from the binary, plus
# the fonts, which stay in their own package under their own licence. Packaging only copies what
# is built (`make package` builds the game and the compressed documents first), so that a test
# which packages does not rebuild every test program.
set(CMAKE_SKIP_INSTALL_ALL_DEPENDENCY ON)
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME tarkonya)
set(CPACK_PACKAGE_VENDOR Dovrenka)
set(CPACK_PACKAGE_CONTACT "Dovrenka <tarkonya@dovrenka.hu>")
# The summary and the description are debian/control's.
file(READ ${CMAKE_SOURCE_DIR}/debian/control control)
if(NOT control MATCHES "\nDescription: ([^\n]+)\n(( [^\n]*\n)+)")
  message(FATAL_ERROR "debian/control has no Description")
endif()
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "${CMAKE_MATCH_1}")
string(REGEX REPLACE "(^|\n) " "\\1" description "${CMAKE_MATCH_2}")
string(STRIP "${description}" CPACK_PACKAGE_DESCRIPTION)
set(CPACK_DEBIAN_PACKAGE_RELEASE ${TARKONYA_DEBIAN_REVISION})
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS fonts-roboto-unhinted)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
set(CPACK_STRIP_FILES ON)
set(CPACK_TARKONYA_SOURCE_DIR ${CMAKE_SOURCE_DIR})
set(CPACK_PROJECT_CONFIG_FILE ${packaging}/sourceDateEpoch.cmake)
include(CPack)
