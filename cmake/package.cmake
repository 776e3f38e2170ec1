# `cpack -G DEB` (scripts/package): the morvel package of what `cmake --install`
# puts under /usr.
set(CPACK_PACKAGE_NAME morvel)
set(CPACK_PACKAGE_VENDOR "Morvel maintainers")
set(CPACK_PACKAGE_CONTACT "Morvel maintainers <maintainers@users.noreply.c-seed-b56b6c3d.example>"
    CACHE STRING "The package's maintainer")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "program menu of buttons, as on a DOS PC")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
# The libraries the programs link decide the dependencies.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS dosbox)
# The synopsis is the summary above; CPack indents these lines and turns
# the empty one into the paragraph mark.
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION
    "Morvel is the graphical program-launcher menu of a DOS PC with a VGA card
and a mouse, re-created for Linux: two menus of 42 entries on a 640 x 480,
16-colour screen, shown in a window. Choose an entry with its letter or a
click and Morvel runs its program; when the program ends, the menu comes
back.

An entry runs a Linux program, a shell script, the user's shell, or a DOS
program through DOSBox. The entries can be edited in the menu, or exported
to a text file and imported back.")
# Directories and files as Debian wants them, whatever the builder's umask.
set(CPACK_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
    OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
include(CPack)
