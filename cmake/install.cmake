# Installing the game: the executable in bin/, the content in share/velocrun/ (the rendered
# stages included), the desktop entry, the icons, the AppStream metadata and the man page.
# `make deb` packs the same tree as a Debian package (CPack).
include(GNUInstallDirs)
# Installing and packing take what is built; they never start a build of everything (the
# Makefile builds the game's targets first).
set(CMAKE_SKIP_INSTALL_ALL_DEPENDENCY TRUE)
set(VR_INSTALL_DATADIR ${CMAKE_INSTALL_DATADIR}/velocrun)

# The installed game finds its content relative to its own executable, so the tree can be
# installed under any prefix (or unpacked anywhere) and still run.
file(RELATIVE_PATH VR_DATA_FROM_BINDIR ${CMAKE_INSTALL_FULL_BINDIR} ${CMAKE_INSTALL_FULL_DATADIR}/velocrun)
set_property(SOURCE ${CMAKE_SOURCE_DIR}/platform/base/content_folder.cpp TARGET_DIRECTORY vr_platform
             APPEND PROPERTY COMPILE_DEFINITIONS VR_DATA_FROM_BINDIR="${VR_DATA_FROM_BINDIR}")
set_property(SOURCE ${CMAKE_SOURCE_DIR}/app/command_line.cpp TARGET_DIRECTORY vr_app
             APPEND PROPERTY COMPILE_DEFINITIONS VR_VERSION="${PROJECT_VERSION}")

set(VR_PACKAGING ${CMAKE_SOURCE_DIR}/packaging)
set(VR_APP_ID example.velocrun.Velocrun)

# Debian wants its man pages compressed, and reproducibly (no name or time in the header).
set(VR_MAN_PAGE ${CMAKE_BINARY_DIR}/packaging/velocrun.6.gz)
add_custom_command(OUTPUT ${VR_MAN_PAGE}
  COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/packaging
  COMMAND sh -c "gzip -9n < '${VR_PACKAGING}/velocrun.6' > '${VR_MAN_PAGE}'"
  DEPENDS ${VR_PACKAGING}/velocrun.6
  VERBATIM)
add_custom_target(man_page ALL DEPENDS ${VR_MAN_PAGE})

install(TARGETS velocrun RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
# The source tree's content without its drawing scripts; older builds' renders in its Stages/
# are not content.
install(DIRECTORY ${CMAKE_SOURCE_DIR}/content/ DESTINATION ${VR_INSTALL_DATADIR}
        REGEX "^${CMAKE_SOURCE_DIR}/content/Stages$" EXCLUDE
        PATTERN "*.py" EXCLUDE)
get_property(VR_STAGE_FILES GLOBAL PROPERTY VR_STAGE_FILES)
install(FILES ${VR_STAGE_FILES} DESTINATION ${VR_INSTALL_DATADIR}/Stages)
install(FILES ${VR_PACKAGING}/${VR_APP_ID}.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${VR_PACKAGING}/${VR_APP_ID}.metainfo.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
install(DIRECTORY ${VR_PACKAGING}/icons/hicolor DESTINATION ${CMAKE_INSTALL_DATADIR}/icons
        FILES_MATCHING PATTERN "*.png")
install(FILES ${VR_MAN_PAGE} DESTINATION ${CMAKE_INSTALL_MANDIR}/man6)
install(FILES ${VR_PACKAGING}/copyright DESTINATION ${CMAKE_INSTALL_DOCDIR})

# The Debian package. Library dependencies come from the executable itself (dpkg-shlibdeps);
# what it opens at run time by name is declared by hand: the GL driver that SDL and epoxy
# load for a window, and the two fonts read from /usr/share/fonts.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME velocrun)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_CONTACT "The Velocrun developers <maintainers@velocrun.example>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "arcade racing game along a recorded drive")
set(CPACK_PACKAGE_DESCRIPTION
  "A single-player arcade racing game: a recorded drive plays as the backdrop while the\n\
player's car, the bots and the coins move in step with it. Hold to speed up, let go to\n\
coast, drag to steer between the road's edge markers; race money buys upgrades.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_PACKAGE_DIRECTORY ${CMAKE_BINARY_DIR})
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE https://velocrun.example/)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "libgl1, fonts-dejavu-core, fonts-wqy-microhei")
set(CPACK_DEBIAN_COMPRESSION_TYPE xz)
include(CPack)

# The install tree, the package and the metadata files, tested as they are made. Not in a
# sanitizer build: its executable is not the one that ships.
if(VR_BUILD_TESTS AND NOT VR_SANITIZE)
  set(VR_STAGE_NAMES)
  foreach(f ${VR_STAGE_FILES})
    get_filename_component(n ${f} NAME_WE)
    list(APPEND VR_STAGE_NAMES ${n})
  endforeach()
  list(REMOVE_DUPLICATES VR_STAGE_NAMES)
  set(pkg ${CMAKE_SOURCE_DIR}/tools/package)
  add_test(NAME package.install_tree
           COMMAND bash ${pkg}/install_tree_test.sh ${CMAKE_BINARY_DIR} ${CMAKE_SOURCE_DIR} ${VR_STAGE_NAMES})
  add_test(NAME package.deb COMMAND bash ${pkg}/package_test.sh ${CMAKE_BINARY_DIR} ${CMAKE_SOURCE_DIR} ${VR_STAGE_NAMES})
  add_test(NAME package.metadata COMMAND bash ${pkg}/metadata_test.sh ${VR_PACKAGING})
  add_test(NAME package.debian_root COMMAND bash ${pkg}/package_root_test.sh ${CMAKE_BINARY_DIR})
  # The root test installs the package that package.deb made and checked.
  set_tests_properties(package.deb PROPERTIES FIXTURES_SETUP deb TIMEOUT 900)
  set_tests_properties(package.debian_root PROPERTIES FIXTURES_REQUIRED deb SKIP_RETURN_CODE 77 TIMEOUT 1200)
endif()
