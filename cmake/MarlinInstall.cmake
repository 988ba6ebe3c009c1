# The Linux desktop install and its Debian package. The program folder
# (MARLIN_INSTALL_MODULE_DIR) holds every program with what it loads; bin/
# gets a link to each program a user starts by name; the desktop entry and
# the icon make the window program appear in the desktop's menus.
#
# Programs of the program folder that get a link in bin/. A program joins
# with marlin_install_program(name) from its own folder's CMakeLists.txt.
set_property(GLOBAL PROPERTY MARLIN_BIN_LINKS "")

# marlin_install_program(target [MAN page.1]): installs the program into the
# program folder, links it from bin/ and installs its man page, if any.
function(marlin_install_program target)
  cmake_parse_arguments(P "" "MAN" "" ${ARGN})
  install(TARGETS ${target} RUNTIME DESTINATION ${MARLIN_INSTALL_MODULE_DIR})
  install(CODE "
    set(bin_dir \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/bin\")
    file(MAKE_DIRECTORY \"\${bin_dir}\")
    file(CREATE_LINK ../${MARLIN_INSTALL_MODULE_DIR}/${target} \"\${bin_dir}/${target}\" SYMBOLIC)
  ")
  if(P_MAN)
    install(FILES ${P_MAN} DESTINATION share/man/man1)
  endif()
  set_property(GLOBAL APPEND PROPERTY MARLIN_BIN_LINKS ${target})
endfunction()

install(FILES ${PROJECT_SOURCE_DIR}/app/desktop/marlin.desktop DESTINATION share/applications)
install(FILES ${PROJECT_SOURCE_DIR}/res/skin/main_icon.png
        DESTINATION share/icons/hicolor/48x48/apps RENAME marlin.png)

# The Debian package: installed under /usr, its dependencies the Debian
# packages of the libraries the programs link (found by dpkg-shlibdeps)
# and the encoder program.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME marlin)
set(CPACK_PACKAGE_VENDOR Quillby)
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "SWF (Flash) movie to video converter")
set(CPACK_PACKAGE_DESCRIPTION
    "Marlin plays SWF movies with its own player, records them and converts the recording into MP4, MPEG, AVI, 3GP or FLV files with the ffmpeg program.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "Quillby <marlin@quillby.invalid>")
set(CPACK_DEBIAN_PACKAGE_SECTION video)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_STRIP_FILES ON)
# Device fonts of text fields are chosen among metric-compatible faces.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "ffmpeg, fonts-liberation2")
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "pulseaudio | pipewire-pulse, pavucontrol, xdg-utils")
include(CPack)
