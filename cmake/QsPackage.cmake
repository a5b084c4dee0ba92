# The Debian package: `cpack -G DEB` in the build folder (after a build).
# The program folder goes to /usr/lib/quizstage (binaries, the keypad library
# and the built-in pictures, sounds, slides and demo media beside them, as
# the program looks for them); /usr/bin gets links to the four tools, and
# the desktop entry starts the show on ~/quizstage (made with the demo
# contest on the first start). Contest folders are the user's: no database
# or settings file is shipped.
include(GNUInstallDirs)
set(QS_INSTALL_DIR ${CMAKE_INSTALL_LIBDIR}/quizstage)
if(CMAKE_INSTALL_LIBDIR MATCHES "/")
  set(QS_INSTALL_DIR lib/quizstage)
endif()

install(TARGETS quizstage quizstage-admin padtool handsim
  RUNTIME DESTINATION ${QS_INSTALL_DIR})
install(TARGETS padlink LIBRARY DESTINATION ${QS_INSTALL_DIR} NAMELINK_SKIP)
install(PROGRAMS ${CMAKE_SOURCE_DIR}/packaging/quizstage-start DESTINATION ${QS_INSTALL_DIR})
foreach(dir Res images button sound)
  install(DIRECTORY ${QS_PROGRAM_DIR}/${dir} DESTINATION ${QS_INSTALL_DIR}
    OPTIONAL
    PATTERN "database" EXCLUDE
    PATTERN "cache" EXCLUDE
    PATTERN "other" EXCLUDE
    PATTERN "*.log" EXCLUDE)
endforeach()
install(FILES ${CMAKE_SOURCE_DIR}/packaging/quizstage.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${CMAKE_SOURCE_DIR}/README.md DESTINATION ${CMAKE_INSTALL_DOCDIR})
foreach(tool quizstage quizstage-admin padtool handsim)
  install(CODE "
    file(MAKE_DIRECTORY \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_BINDIR}\")
    file(CREATE_LINK \"../${QS_INSTALL_DIR}/${tool}\" \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_BINDIR}/${tool}\" SYMBOLIC)")
endforeach()

set(CPACK_PACKAGE_NAME quizstage)
set(CPACK_PACKAGE_VENDOR "quizstage")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Live knowledge contest on a stage (知识竞赛)")
set(CPACK_PACKAGE_DESCRIPTION "Full-screen stage screens for a live knowledge contest, driven by the operator;\n wired buzzers and wireless keypads; a demo contest to rehearse with.")
set(CPACK_PACKAGE_CONTACT "quizstage maintainers <quizstage@localhost>")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_PACKAGE_SECTION misc)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS_PRIVATE_DIRS ${QS_PROGRAM_DIR})
# What the libraries' own dependencies do not name: plugins loaded at run
# time (SQLite driver, media playback, the stage's sans face).
set(CPACK_DEBIAN_PACKAGE_DEPENDS
  "libqt6sql6-sqlite, qt6-qpa-plugins, gstreamer1.0-plugins-base, gstreamer1.0-plugins-good, gstreamer1.0-libav, fonts-noto-cjk")
# Slides (.ppt, .pptx, .odp) convert through LibreOffice's presentation
# program; without it the stage tells the operator and shows nothing.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "libreoffice-impress | libreoffice-impress-nogui")
include(CPack)
