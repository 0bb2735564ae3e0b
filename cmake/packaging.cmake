# The Debian package, made by CPack from the install rules of the tree:
#
#   cpack -G DEB --config <build>/CPackConfig.cmake
#
# scripts/package.sh does this on a clean Release build and runs lintian on
# the result. The package always installs below /usr, whatever prefix the
# build tree was configured with; the udev rule then goes to /lib/udev/rules.d
# (resources/CMakeLists.txt). Only targets with install rules end up in it:
# the programs, not the tests, benchmarks or the screenshot helper.

# The package files (changelog, copyright, manual pages) lie beside the
# desktop files.
set(DRAV_PACKAGE_DIR ${PROJECT_SOURCE_DIR}/resources/desktop)
set(DRAV_DOC_DIR ${CMAKE_INSTALL_DATADIR}/doc/dravdata)

# Debian wants the changelog and the manual pages compressed with the
# highest level and without a time stamp (so that the package does not change
# from build to build). The changelog names the package version; a version
# bump of the project without a new changelog entry is reported here and
# fails the packaging test.
set(DRAV_CHANGELOG_SOURCE ${DRAV_PACKAGE_DIR}/changelog)
file(STRINGS ${DRAV_CHANGELOG_SOURCE} drav_changelog_top LIMIT_COUNT 1)
if(NOT drav_changelog_top MATCHES "^dravdata \\(${PROJECT_VERSION}\\) ")
  message(WARNING "resources/desktop/changelog does not start with an entry for "
                  "version ${PROJECT_VERSION}; add one before making a package.")
endif()
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${DRAV_CHANGELOG_SOURCE})

# source file, installed folder
set(DRAV_COMPRESSED_DOCS
  changelog ${DRAV_DOC_DIR}
  dravdata.1 ${CMAKE_INSTALL_MANDIR}/man1
  dravlog.1 ${CMAKE_INSTALL_MANDIR}/man1)
find_program(DRAV_GZIP gzip REQUIRED)
set(DRAV_COMPRESSED_OUTPUTS)
while(DRAV_COMPRESSED_DOCS)
  list(POP_FRONT DRAV_COMPRESSED_DOCS name destination)
  set(staged ${CMAKE_BINARY_DIR}/package/${name})
  add_custom_command(
    OUTPUT ${staged}.gz
    COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/package
    COMMAND ${CMAKE_COMMAND} -E copy ${DRAV_PACKAGE_DIR}/${name} ${staged}
    COMMAND ${DRAV_GZIP} -9 -n -f ${staged}
    DEPENDS ${DRAV_PACKAGE_DIR}/${name}
    COMMENT "Compressing ${name} for the package"
    VERBATIM)
  list(APPEND DRAV_COMPRESSED_OUTPUTS ${staged}.gz)
  install(FILES ${staged}.gz DESTINATION ${destination})
endwhile()
add_custom_target(drav_package_docs ALL DEPENDS ${DRAV_COMPRESSED_OUTPUTS})
install(FILES ${DRAV_PACKAGE_DIR}/copyright DESTINATION ${DRAV_DOC_DIR})

# CPack strips the programs with a plain "strip", which leaves the compiler's
# .comment and .note sections in; Debian strips those as well. Runs after
# the programs' own install rules, and only when the installation strips.
install(CODE "
  if(CMAKE_INSTALL_DO_STRIP)
    foreach(program $<TARGET_FILE_NAME:dravdata> $<TARGET_FILE_NAME:dravlog>)
      execute_process(
        COMMAND \"${CMAKE_STRIP}\" --remove-section=.comment --remove-section=.note
                \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_BINDIR}/\${program}\"
        RESULT_VARIABLE result)
      if(result)
        message(FATAL_ERROR \"could not strip \${program}\")
      endif()
    endforeach()
  endif()
")

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME dravdata)
set(CPACK_PACKAGE_VENDOR "DravData engineers")
# There is no public address; ".invalid" says so in a form mail tools and
# lintian accept ("localhost" is rejected as a bogus mail host).
set(CPACK_PACKAGE_CONTACT "DravData engineers <engineers@dravdata.invalid>")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "companion program of a portable ultrasonic flowmeter")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
# The package is built from the build tree as it is; the sources need not be
# packaged.
set(CPACK_SOURCE_GENERATOR "")

set(CPACK_DEBIAN_PACKAGE_NAME dravdata)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "DravData engineers <engineers@dravdata.invalid>")
set(CPACK_DEBIAN_PACKAGE_SECTION science)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
# The libraries (wxWidgets with GTK, zlib, libudev) are found by
# dpkg-shlibdeps. xdg-utils opens links of the about box in the browser.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# wx3.2-i18n holds the toolkit's own texts (dialog buttons, file dialogs, the
# help window's Contents, Index and Search) in German: without it a German
# user sees those in English. picocom in a terminal window is the
# installation's terminal command. Recommended, so that apt installs them by
# default, while an installation without them still runs.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "xdg-utils, wx3.2-i18n, picocom, xterm | x-terminal-emulator")
# The long description; CPack puts the summary above it, indents each line
# and turns an empty line into " .".
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION
"DravData fetches the data logger of a portable ultrasonic flowmeter over a
serial line (a USB serial adapter) into a log file, opens log files and
recovers the intact data sets of damaged ones, and shows each data set with
its pipe and fluid parameters, its table of measurements and a zoomable
graph over time that can overlay compatible data sets. Data sets can be
exported as text or comma-separated values and the graph printed.

The package also holds dravlog, a command-line tool that checks, converts,
exports and downloads log files for scripts, a desktop menu entry, MIME
types for log files, and a udev rule that keeps ModemManager from probing
common USB serial adapters (it does not change who may open them).")

include(CPack)
