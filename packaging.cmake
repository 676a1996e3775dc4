# A Debian package of the installation: `cpack -G DEB` in the build folder writes
# corvetta_<version>_<arch>.deb. It holds what `cmake --install` installs, under /usr.
set(CPACK_GENERATOR "DEB")
set(CPACK_PACKAGE_NAME "corvetta")
set(CPACK_PACKAGE_VERSION "${PROJECT_VERSION}")
set(CPACK_PACKAGE_VENDOR "Corvetta Software")
set(CPACK_PACKAGE_CONTACT "Corvetta Software <support@corvetta.example.org>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "editor for schematic line maps of public transport")
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION
  "Corvetta Rezo builds a public transport network (stations, lines and the
ordered stations of each line) and draws any number of schematic line maps
of it, with lines in eight directions on a raster. Maps are saved as images,
SVG or PDF, printed, and published as a static website with a browser viewer.
.
A sample project, a small town with five lines on two maps, is included.")
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION "graphics")
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE "${CORVETTA_HOMEPAGE}")
# The libraries the program links are found by dpkg-shlibdeps; the Qt plugins it loads
# (the window system support) are named here.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "qt6-qpa-plugins")
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "fonts-liberation2, xdg-utils, qt6-translations-l10n")
set(CPACK_STRIP_FILES ON)
include(CPack)
