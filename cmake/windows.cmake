# The Windows build: icon, version and manifest resources of the two
# programs, and the installer.
#
#   cmake --build <build> --target installer
#
# stages the installation (cmake --install) and packs it with NSIS into
# <build>/DravData-<version>-setup.exe. scripts/build-windows.sh does both.

set(DRAV_WIN_DIR ${PROJECT_SOURCE_DIR}/resources/windows)
set(DRAV_ICO ${CMAKE_BINARY_DIR}/resources/dravdata.ico)
set(DRAV_MANIFEST ${DRAV_WIN_DIR}/dravdata.manifest)

find_program(DRAV_HOST_PYTHON NAMES python3 PATHS /usr/bin NO_DEFAULT_PATH)
set(drav_ico_sizes 16 24 32 48 64 128 256)
set(drav_ico_pngs)
foreach(size IN LISTS drav_ico_sizes)
  list(APPEND drav_ico_pngs
    ${PROJECT_SOURCE_DIR}/resources/icons/hicolor/${size}x${size}/apps/org.dravdata.DravData.png)
endforeach()
add_custom_command(
  OUTPUT ${DRAV_ICO}
  COMMAND ${DRAV_HOST_PYTHON} ${DRAV_WIN_DIR}/make_ico.py ${DRAV_ICO} ${drav_ico_pngs}
  DEPENDS ${DRAV_WIN_DIR}/make_ico.py ${drav_ico_pngs}
  COMMENT "Packing the program icon"
  VERBATIM)
add_custom_target(drav_ico DEPENDS ${DRAV_ICO})

# program.rc.in, filled in per program.
function(drav_windows_resources target description with_toolkit)
  set(DRAV_RC_NAME ${target})
  set(DRAV_RC_DESCRIPTION ${description})
  set(rc ${CMAKE_BINARY_DIR}/resources/${target}.rc)
  configure_file(${DRAV_WIN_DIR}/program.rc.in ${rc} @ONLY)
  target_sources(${target} PRIVATE ${rc})
  set_source_files_properties(${rc} PROPERTIES OBJECT_DEPENDS "${DRAV_ICO};${DRAV_MANIFEST}")
  if(with_toolkit)
    set_source_files_properties(${rc} PROPERTIES COMPILE_DEFINITIONS DRAV_RC_TOOLKIT)
  endif()
  add_dependencies(${target} drav_ico)
endfunction()

drav_windows_resources(dravdata "DravData" ON)
drav_windows_resources(dravlog "DravData command-line tool" OFF)
set_target_properties(dravdata PROPERTIES WIN32_EXECUTABLE ON)

# The installer.
find_program(DRAV_MAKENSIS makensis)
if(DRAV_MAKENSIS)
  set(DRAV_STAGE ${CMAKE_BINARY_DIR}/stage)
  set(DRAV_INSTALLER ${CMAKE_BINARY_DIR}/DravData-${PROJECT_VERSION}-setup.exe)
  configure_file(${DRAV_WIN_DIR}/installer.nsi.in ${CMAKE_BINARY_DIR}/installer.nsi @ONLY)
  add_custom_target(installer
    COMMAND ${CMAKE_COMMAND} -E rm -rf ${DRAV_STAGE}
    COMMAND ${CMAKE_COMMAND} --install ${CMAKE_BINARY_DIR} --prefix ${DRAV_STAGE} --strip
    COMMAND ${DRAV_MAKENSIS} -V2 -NOCD ${CMAKE_BINARY_DIR}/installer.nsi
    DEPENDS dravdata dravlog drav_resources drav_catalogs
    WORKING_DIRECTORY ${CMAKE_BINARY_DIR}
    COMMENT "Making the installer ${DRAV_INSTALLER}"
    VERBATIM)
endif()
