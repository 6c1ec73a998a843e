# The Debian package, made by `cpack -G DEB` in a build folder. Its library
# dependencies are read from the program by dpkg-shlibdeps; the fonts the game
# finds through fontconfig are named here.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME vsi)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_CONTACT "The Vši developers <developers@vsi.example>")
# The program and its pictures are free software under the GNU GPL, version 3 or
# later. A Debian package says so in its copyright file (packaging/copyright);
# these are CPack's own fields for it, for the generators that have them.
set(CPACK_RESOURCE_FILE_LICENSE ${PROJECT_SOURCE_DIR}/COPYING)
set(CPACK_RPM_PACKAGE_LICENSE "GPL-3.0-or-later")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "shooting gallery of lice crawling across hair")
string(JOIN "\n" CPACK_PACKAGE_DESCRIPTION
  "A small full-screen game for one player with a mouse and a keyboard. Lice"
  "crawl across a picture of hair; shoot them with the crosshair before the"
  "120-second countdown runs out. Wood lice earn points, arctic lice cost"
  "points, and the smaller a louse, the more it is worth. The game speaks"
  "Slovak.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "fonts-liberation2, fonts-dejavu-core, fonts-lato")
include(CPack)
