# What makes Morvel a desktop program once installed: the desktop entry, the
# icons (drawn from the opening picture by the resource tool), the AppStream
# metainfo, the manual pages and the package's copyright and changelog.
set(MORVEL_APP_ID org.morvel.Morvel)
set(MORVEL_ICON_SIZES 16 32 48 64 128 256)
set(desktop_dir ${CMAKE_SOURCE_DIR}/assets/desktop)
set(staged ${CMAKE_BINARY_DIR}/desktop)
# The compressed pages are written straight into it, whichever rule runs first.
file(MAKE_DIRECTORY ${staged})

file(GLOB icon_sources CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/assets/resources/*)
set(icon_files)
foreach(size ${MORVEL_ICON_SIZES})
  set(icon ${staged}/icons/${size}x${size}/morvel.png)
  add_custom_command(OUTPUT ${icon}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${staged}/icons/${size}x${size}
    COMMAND morvel-resources icon ${CMAKE_SOURCE_DIR}/assets/resources ${size} ${icon}
    DEPENDS morvel-resources ${icon_sources}
    COMMENT "Drawing the ${size} px icon"
    VERBATIM)
  list(APPEND icon_files ${icon})
  install(FILES ${icon} DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps)
endforeach()

# Manual pages and the changelog are installed compressed, as Debian has them.
set(compressed)
foreach(page morvel.1 morvel-resources.1)
  add_custom_command(OUTPUT ${staged}/${page}.gz
    COMMAND sh -c "gzip -9n < \"$0\" > \"$1\"" ${CMAKE_SOURCE_DIR}/assets/man/${page}
            ${staged}/${page}.gz
    DEPENDS ${CMAKE_SOURCE_DIR}/assets/man/${page}
    VERBATIM)
  list(APPEND compressed ${staged}/${page}.gz)
  install(FILES ${staged}/${page}.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
endforeach()
add_custom_command(OUTPUT ${staged}/changelog.gz
  COMMAND sh -c "gzip -9n < \"$0\" > \"$1\"" ${CMAKE_SOURCE_DIR}/assets/debian/changelog
          ${staged}/changelog.gz
  DEPENDS ${CMAKE_SOURCE_DIR}/assets/debian/changelog
  VERBATIM)
list(APPEND compressed ${staged}/changelog.gz)
add_custom_target(desktop_files ALL DEPENDS ${icon_files} ${compressed})

install(FILES ${desktop_dir}/morvel.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${desktop_dir}/${MORVEL_APP_ID}.metainfo.xml
        DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
install(FILES ${CMAKE_SOURCE_DIR}/assets/debian/copyright ${staged}/changelog.gz
              ${CMAKE_SOURCE_DIR}/assets/fonts/TERMINUS-OFL.txt
              ${CMAKE_SOURCE_DIR}/assets/DEJAVU-LICENCE.txt
        DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/morvel)
