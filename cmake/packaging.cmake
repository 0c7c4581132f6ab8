# What "cmake --install" puts where, and the Debian package ("cpack -G DEB"
# in a release build directory). The package's own data (changelog,
# copyright, lintian overrides) lives in packaging/.
include(GNUInstallDirs)

set(HUBTALLY_MAINTAINER "hubtally team <hubtally@example.org>")
set(HUBTALLY_DEBIAN_RELEASE 1)

# The changelog's newest entry names the version the package is built as;
# the two must agree, or the package would describe another release.
file(STRINGS ${CMAKE_CURRENT_SOURCE_DIR}/packaging/changelog hubtally_changelog_head
     LIMIT_COUNT 1)
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS packaging/changelog)
set(hubtally_debian_version "${PROJECT_VERSION}-${HUBTALLY_DEBIAN_RELEASE}")
string(FIND "${hubtally_changelog_head}" "hubtally (${hubtally_debian_version}) " at)
if(NOT at EQUAL 0)
  message(FATAL_ERROR "packaging/changelog: the newest entry must open with "
                      "\"hubtally (${hubtally_debian_version}) \", the version being built")
endif()

# Manual pages and the Debian changelog are installed compressed with
# gzip -9n: the best compression, and no name or time stamp, so the same
# sources give the same package. Sets `out` to the compressed file.
find_program(HUBTALLY_GZIP gzip REQUIRED)
function(hubtally_compressed source name out)
  set(copy ${CMAKE_CURRENT_BINARY_DIR}/packaging/${name})
  add_custom_command(
    OUTPUT ${copy}.gz
    COMMAND ${CMAKE_COMMAND} -E copy ${CMAKE_CURRENT_SOURCE_DIR}/${source} ${copy}
    COMMAND ${HUBTALLY_GZIP} -9nf ${copy}
    DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/${source}
    COMMENT "Compressing ${source}"
    VERBATIM)
  set(${out} ${copy}.gz PARENT_SCOPE)
endfunction()
hubtally_compressed(man/hubtally.1 hubtally.1 hubtally_man_page)
hubtally_compressed(packaging/changelog changelog.Debian hubtally_changelog)
add_custom_target(hubtally_compressed_docs ALL DEPENDS ${hubtally_man_page} ${hubtally_changelog})

install(TARGETS hubtally RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
# A stripped program (cpack, "cmake --install --strip") also loses the
# compilers' .comment notes, as in Debian's own packages.
install(CODE "
  if(CMAKE_INSTALL_DO_STRIP)
    execute_process(
      COMMAND \"${CMAKE_OBJCOPY}\" --remove-section=.comment
              \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_BINDIR}/hubtally\"
      COMMAND_ERROR_IS_FATAL ANY)
  endif()")
install(FILES ${hubtally_man_page} DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
install(FILES README.md contrib/qvx.ini.sample packaging/copyright ${hubtally_changelog}
        DESTINATION ${CMAKE_INSTALL_DOCDIR})
install(FILES contrib/hubtally.crontab contrib/hubtally.service contrib/hubtally.timer
        DESTINATION ${CMAKE_INSTALL_DOCDIR}/contrib)
# Rules for Prometheus, data it loads (rule_files:) rather than documentation.
install(FILES contrib/prometheus/hubtally-alerts.yml DESTINATION ${CMAKE_INSTALL_DATADIR}/hubtally)
install(FILES contrib/hubtally.bash-completion
        DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/bash-completion/completions RENAME hubtally)
install(FILES packaging/lintian-overrides DESTINATION ${CMAKE_INSTALL_DATADIR}/lintian/overrides
        RENAME hubtally)
# The sample run directory; logs/ holds a README, so it is kept.
install(DIRECTORY examples/board DESTINATION ${CMAKE_INSTALL_DOCDIR}/examples)

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME hubtally)
set(CPACK_PACKAGE_VENDOR "hubtally team")
set(CPACK_PACKAGE_CONTACT ${HUBTALLY_MAINTAINER})
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "mail log tallies, reports and log backup for a BBS sysop")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_RELEASE ${HUBTALLY_DEBIAN_RELEASE})
set(CPACK_DEBIAN_PACKAGE_MAINTAINER ${HUBTALLY_MAINTAINER})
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
