# `cmake --install`: the executable under bin/, the content under share/lanesplit/, the desktop
# entry, icon and AppStream metadata where desktops look for them. The installed game finds its
# content from its own location (app/content_dir.h). `cpack -G DEB` packs the same tree.
include(GNUInstallDirs)
# Packing builds nothing by itself (not every test and benchmark): scripts/package builds the
# executable first.
set(CMAKE_SKIP_INSTALL_ALL_DEPENDENCY ON)
set(LANESPLIT_APP_ID com.northbendgames.lanesplit)

if(TARGET lanesplit)
  install(TARGETS lanesplit RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
endif()
install(DIRECTORY ${PROJECT_SOURCE_DIR}/content DESTINATION ${CMAKE_INSTALL_DATADIR}/lanesplit)
install(FILES ${PROJECT_SOURCE_DIR}/dist/${LANESPLIT_APP_ID}.desktop
        DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${PROJECT_SOURCE_DIR}/dist/${LANESPLIT_APP_ID}.metainfo.xml
        DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
foreach(size 64 256)
  install(FILES ${PROJECT_SOURCE_DIR}/dist/icon-${size}.png DESTINATION
          ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps RENAME ${LANESPLIT_APP_ID}.png)
endforeach()

set(CPACK_PACKAGE_NAME lanesplit)
set(CPACK_PACKAGE_VENDOR "Northbend Games")
set(CPACK_PACKAGE_VERSION 1.0.0)
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Motorbike riding through open cities with traffic")
set(CPACK_PACKAGE_CONTACT "Northbend Games <games@northbend-games.example>")
set(CPACK_GENERATOR DEB)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)  # lanesplit_<version>_<arch>.deb
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)  # the shared libraries' packages, found by dpkg-shlibdeps
# The UI font, and the OpenGL drivers a window needs (a headless run does without them).
set(CPACK_DEBIAN_PACKAGE_DEPENDS "fonts-dejavu-core")
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "libgl1-mesa-dri")
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION "Single-player 3D motorbike riding game\n Free ride or missions through generated cities with lane traffic, fuel, coins\n and ten bikes to unlock.")
include(CPack)
