# The Debian package: `cpack -G DEB` in the build folder makes raydeck_VERSION_ARCH.deb from the
# install rules, with the programs stripped and installed under /usr.
#
# CPack rather than a debian/ folder: the install rules stay the one list of what is installed
# (cmake --install and the package cannot drift apart), the package needs no second build
# system, and it is made from the tree that was just built and tested. The package's run-time
# dependencies come from dpkg-shlibdeps, which reads the shared libraries the binaries really
# link, plus povray, which pov runs, and less, which the starter workspace's SHOW THE RENDER
# LOG button runs.

set(RAYDECK_MAINTAINER "RAYDECK maintainers <maintainers@users.noreply.c-seed-f2c4cb9d.example>"
    CACHE STRING "The package's maintainer, as Debian writes it: name <address>")

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME raydeck)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "The RAYDECK developers")
set(CPACK_PACKAGE_CONTACT ${RAYDECK_MAINTAINER})
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "mouse-driven control panel for the POV-Ray ray tracer")
set(CPACK_PACKAGE_DESCRIPTION
    "RAYDECK is a full-screen control panel for POV-Ray, drawn pixel by pixel on a
640x480, 16-colour screen with its own 5x5 font, as it was on MS-DOS. It sets
POV-Ray's trace options, picks scene, include, DXF and document files, keeps 42
batch buttons of ten command lines each and shows help for every part of the
screen. Every action is handed off through the batch file CTRL.BAT to the
launcher pov, which runs it (rendering with POV-Ray 3.7) and starts the panel
again.
.
The package holds the panel (raydeck), the launcher (pov), the scripted
headless driver (raydeck-replay), a starter workspace with sample scenes, a
desktop menu entry, an icon and manual pages.")
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER ${RAYDECK_MAINTAINER})
set(CPACK_DEBIAN_PACKAGE_SECTION graphics)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "povray, less")
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
include(CPack)
