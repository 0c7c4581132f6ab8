# What "cmake --install" puts where, and the Debian package ("cpack -G DEB"
# in a release build directory).
include(GNUInstallDirs)

install(TARGETS hubtally RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(FILES man/hubtally.1 DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
install(FILES README.md contrib/qvx.ini.sample DESTINATION ${CMAKE_INSTALL_DOCDIR})
install(FILES contrib/hubtally.crontab contrib/hubtally.service contrib/hubtally.timer
        DESTINATION ${CMAKE_INSTALL_DOCDIR}/contrib)
install(FILES contrib/hubtally.bash-completion
        DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/bash-completion/completions RENAME hubtally)
# The sample run directory; its empty logs/ is kept (LogPath=logs/ needs it).
install(DIRECTORY examples/board DESTINATION ${CMAKE_INSTALL_DOCDIR}/examples
        PATTERN .gitkeep EXCLUDE)

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME hubtally)
set(CPACK_PACKAGE_VENDOR "hubtally team")
set(CPACK_PACKAGE_CONTACT "hubtally team")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "mail log tallies, reports and log backup for a BBS sysop")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_RELEASE 1)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "hubtally team")
set(CPACK_DEBIAN_PACKAGE_SECTION net)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
# CPack puts the summary above this as the package's one-line description.
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION
    "hubtally reads the plain-text logs of a bulletin-board system that exchanges
FidoNet-style mail and writes 78-column text reports: echomail per echo area,
connections and traffic per node, mailer programs seen, networks announced.
It also moves the host's logs into a dated backup directory. Meant to run
nightly from cron or a systemd timer.")
# The package needs only the C and C++ runtime; dpkg-shlibdeps works out the
# versions when it is there.
find_program(HUBTALLY_DPKG_SHLIBDEPS dpkg-shlibdeps)
if(HUBTALLY_DPKG_SHLIBDEPS)
  set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
else()
  set(CPACK_DEBIAN_PACKAGE_DEPENDS "libc6, libstdc++6")
endif()
include(CPack)
