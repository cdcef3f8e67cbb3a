# Where the program and its desktop files go, and the Debian package made from them.
include(GNUInstallDirs)
# Installing (and so packaging) takes what is built; the caller builds it first. Otherwise
# the package would build every test executable too.
set(CMAKE_SKIP_INSTALL_ALL_DEPENDENCY TRUE)

install(TARGETS vespera RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(FILES data/app.vespera.Vespera.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES data/app.vespera.Vespera.metainfo.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
install(DIRECTORY ${VESPERA_ICON_DIR}/ DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor)

# Debian wants manual pages and changelogs compressed, reproducibly.
set(compressed ${CMAKE_BINARY_DIR}/compressed)
foreach(name vespera.1 changelog)
    add_custom_command(
        OUTPUT ${compressed}/${name}.gz
        COMMAND ${CMAKE_COMMAND} -E make_directory ${compressed}
        COMMAND gzip -9nc ${PROJECT_SOURCE_DIR}/data/${name} > ${compressed}/${name}.gz
        DEPENDS ${PROJECT_SOURCE_DIR}/data/${name})
    list(APPEND compressed_files ${compressed}/${name}.gz)
endforeach()
add_custom_target(vespera_compressed_docs ALL DEPENDS ${compressed_files})
install(FILES ${compressed}/vespera.1.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
install(FILES ${compressed}/changelog.gz data/copyright DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/vespera)

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME vespera)
set(CPACK_PACKAGE_VENDOR Vespera)
set(CPACK_PACKAGE_CONTACT "Vespera <${VESPERA_CONTACT_EMAIL}>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "keyboard backlight levels below the system minimum")
set(CPACK_PACKAGE_DESCRIPTION
    "Vespera sits in the system tray and drives the built-in keyboard backlight
over 27 levels, ten of them below the dimmest level the system offers. It
turns the backlight off after inactivity and back on at the first input, and
lets go of it around sleep.")
set(CPACK_PACKAGE_INSTALL_DIRECTORY /usr)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE https://vespera.app)
# The shared libraries it links decide the dependencies; the daemons it talks to are
# recommended, since it falls back quietly without them.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# Opened at run time for X11 input, so the linker does not see them.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "libxi6, libxss1")
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "upower, dbus-user-session")
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
include(CPack)
