# Vespera.app on macOS: the bundle's Info.plist (identifier, versions, no Dock icon, the
# minimum system) and its icon, drawn at build time like the desktop icons.
set(VESPERA_MACOS_MINIMUM 13.0)

function(vespera_mac_bundle target)
    set(iconset ${CMAKE_BINARY_DIR}/Vespera.iconset)
    set(icns ${CMAKE_BINARY_DIR}/Vespera.icns)
    # tools/icon draws into this folder (added after the program, so not its variable).
    set(png_dir ${CMAKE_BINARY_DIR}/icons)
    set(copies)
    # iconset name = drawn size
    foreach(pair "16x16=16" "16x16@2x=32" "32x32=32" "32x32@2x=64" "128x128=128"
                 "128x128@2x=256" "256x256=256" "256x256@2x=512" "512x512=512")
        string(REPLACE "=" ";" parts ${pair})
        list(GET parts 0 name)
        list(GET parts 1 size)
        list(APPEND copies COMMAND ${CMAKE_COMMAND} -E copy
             ${png_dir}/${size}x${size}/apps/app.vespera.Vespera.png ${iconset}/icon_${name}.png)
    endforeach()
    add_custom_command(
        OUTPUT ${icns}
        COMMAND ${CMAKE_COMMAND} -E make_directory ${iconset}
        ${copies}
        COMMAND iconutil -c icns -o ${icns} ${iconset}
        DEPENDS vespera_icons ${png_dir}/scalable/apps/app.vespera.Vespera.svg
        COMMENT "Making the bundle's icon")
    target_sources(${target} PRIVATE ${icns})
    set_source_files_properties(${icns} PROPERTIES MACOSX_PACKAGE_LOCATION Resources)

    set_target_properties(${target} PROPERTIES
        MACOSX_BUNDLE TRUE
        OUTPUT_NAME Vespera
        MACOSX_BUNDLE_INFO_PLIST ${PROJECT_SOURCE_DIR}/data/macos/Info.plist.in
        MACOSX_BUNDLE_EXECUTABLE_NAME Vespera
        MACOSX_BUNDLE_GUI_IDENTIFIER app.vespera.Vespera
        MACOSX_BUNDLE_BUNDLE_NAME Vespera
        MACOSX_BUNDLE_SHORT_VERSION_STRING ${PROJECT_VERSION}
        MACOSX_BUNDLE_BUNDLE_VERSION ${VESPERA_BUILD_NUMBER}
        MACOSX_BUNDLE_ICON_FILE Vespera.icns)
    install(TARGETS ${target} BUNDLE DESTINATION .)
endfunction()
