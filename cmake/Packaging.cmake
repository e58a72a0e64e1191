# Two Debian packages made by CPack: miravel-convert (the command line, no
# Qt) and miravel (the dialog). Each holds its own copyright file and
# changelog, and man pages compressed as Debian wants them. For Windows,
# one folder, as a ZIP and as an installer.

set(doc_dir ${PROJECT_BINARY_DIR}/packaging)
configure_file(${PROJECT_SOURCE_DIR}/packaging/copyright.in ${doc_dir}/copyright @ONLY)
configure_file(${PROJECT_SOURCE_DIR}/packaging/changelog.in ${doc_dir}/changelog @ONLY)
miravel_gzip(${doc_dir}/changelog ${doc_dir}/changelog.gz)
add_custom_target(miravel_changelog ALL DEPENDS ${doc_dir}/changelog.gz)

# install_docs(COMPONENT PACKAGE): the copyright file and changelog of one package.
function(miravel_install_docs component package)
  install(FILES ${doc_dir}/copyright ${doc_dir}/changelog.gz
          DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/${package} COMPONENT ${component})
endfunction()

if(WIN32)
  # Miravel for Windows, one folder: both programs (the dialog where this
  # build has it), the guide, the help, the licences, the examples. The ZIP,
  # miravel-1.5-win64.zip, and the installer, miravel-1.5-setup.exe (the
  # target installer, with Debian's makensis), hold the same files.
  if(TARGET miravel)
    install(TARGETS miravel RUNTIME DESTINATION . COMPONENT cli)
  endif()
  # The guide, in UTF-8 with a BOM and CR LF, as any Windows editor takes it. A line
  # that begins {ical} or {dialog} is kept where this build has iCalendar
  # or the dialog, one that begins {no-ical} or {no-dialog} where it has not.
  set(windows_dir ${PROJECT_SOURCE_DIR}/packaging/windows)
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${windows_dir}/README-Windows.txt.in)
  file(READ ${windows_dir}/README-Windows.txt.in guide)
  set(has_ical ${MIRAVEL_ICAL})
  if(TARGET miravel)
    set(has_dialog ON)
  else()
    set(has_dialog OFF)
  endif()
  # A line may begin with both, {dialog} first.
  foreach(part dialog ical)
    if(has_${part})
      set(dropped no-${part})
      set(kept ${part})
    else()
      set(dropped ${part})
      set(kept no-${part})
    endif()
    string(REGEX REPLACE "\n{${dropped}}[^\n]*" "" guide "${guide}")
    string(REPLACE "\n{${kept}}" "\n" guide "${guide}")
  endforeach()
  set(windows_guide ${PROJECT_BINARY_DIR}/README-Windows.txt)
  file(CONFIGURE OUTPUT ${windows_guide} CONTENT "${guide}" @ONLY NEWLINE_STYLE CRLF)
  install(FILES ${windows_guide} ${PROJECT_SOURCE_DIR}/res/help.html DESTINATION . COMPONENT cli)
  # The files the guide's examples convert.
  install(DIRECTORY ${PROJECT_SOURCE_DIR}/examples/ DESTINATION examples COMPONENT cli)
  install(FILES ${PROJECT_SOURCE_DIR}/LICENSE DESTINATION . RENAME LICENSE.txt COMPONENT cli)
  if(MIRAVEL_ICAL)
    # libical is linked in statically, under the Mozilla Public License 2.0.
    install(FILES ${MIRAVEL_CROSS_DEPS}/share/doc/libical/LICENSE.MPL2.txt DESTINATION .
            RENAME LICENSE-libical.txt COMPONENT cli)
  endif()
  set(CPACK_GENERATOR ZIP)
  set(CPACK_PACKAGE_NAME miravel)
  set(CPACK_PACKAGE_FILE_NAME miravel-${PROJECT_VERSION}-win64)
  set(CPACK_INCLUDE_TOPLEVEL_DIRECTORY ON)
  set(CPACK_COMPONENTS_ALL cli)
  set(CPACK_ARCHIVE_COMPONENT_INSTALL OFF)
  include(CPack)

  find_program(MAKENSIS makensis)
  if(NOT MAKENSIS)
    message(STATUS "No makensis (Debian's nsis): no installer")
    return()
  endif()
  set(setup ${PROJECT_BINARY_DIR}/miravel-${PROJECT_VERSION}-setup.exe)
  file(GLOB_RECURSE examples CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/examples/*)
  add_custom_command(OUTPUT ${setup}
    COMMAND ${CMAKE_COMMAND} -DBINARY_DIR=${PROJECT_BINARY_DIR} -DSTAGE=${PROJECT_BINARY_DIR}/installer-stage
            -DMAKENSIS=${MAKENSIS} -DNSI=${windows_dir}/miravel.nsi -DOUTFILE=${setup}
            -DVERSION=${PROJECT_VERSION} -DVERSION4=${PROJECT_VERSION_MAJOR}.${PROJECT_VERSION_MINOR}.0.0
            -DPUBLISHER=${MIRAVEL_COPYRIGHT_HOLDER} -DHOMEPAGE=${MIRAVEL_HOMEPAGE}
            -DICON=${PROJECT_SOURCE_DIR}/res/miravel.ico -P ${PROJECT_SOURCE_DIR}/cmake/WindowsInstaller.cmake
    DEPENDS miravel-convert $<TARGET_NAME_IF_EXISTS:miravel> ${windows_dir}/miravel.nsi
            ${windows_guide} ${PROJECT_SOURCE_DIR}/res/help.html ${PROJECT_SOURCE_DIR}/LICENSE
            ${PROJECT_SOURCE_DIR}/cmake/WindowsInstaller.cmake ${examples}
    COMMENT "Making miravel-${PROJECT_VERSION}-setup.exe"
    VERBATIM)
  add_custom_target(installer ALL DEPENDS ${setup})
  return()
endif()

if(NOT MIRAVEL_CORE_ONLY)
  miravel_install_docs(cli miravel-convert)
  if(MIRAVEL_DIALOG)
    miravel_install_docs(app miravel)
  endif()
endif()

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME miravel)
set(CPACK_PACKAGE_VENDOR "${MIRAVEL_COPYRIGHT_HOLDER}")
set(CPACK_PACKAGE_CONTACT "${MIRAVEL_MAINTAINER}")
set(CPACK_PACKAGE_HOMEPAGE_URL "${MIRAVEL_HOMEPAGE}")
set(CPACK_STRIP_FILES ON)
set(CPACK_DEB_COMPONENT_INSTALL ON)
set(CPACK_COMPONENTS_ALL cli app)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SOURCE miravel)
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_COMPRESSION_TYPE xz)

set(CPACK_DEBIAN_CLI_PACKAGE_NAME miravel-convert)
set(CPACK_DEBIAN_CLI_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_CLI_DESCRIPTION "convert Zaurus and Organizer 97 organiser data
miravel-convert converts schedules, anniversaries and action lists (ToDo)
between the Shift-JIS CSV files of a Zaurus handheld's link software
(Office de for Zaurus Ver.2.0 and ZDTRAN) and those of the desktop
organiser Organizer 97, in both directions, byte for byte. It can also
export them as iCalendar files that modern calendars open.
.
This package holds the command-line tool, its manual and its bash
completion; it needs no graphical environment.")

set(CPACK_DEBIAN_APP_PACKAGE_NAME miravel)
set(CPACK_DEBIAN_APP_PACKAGE_SECTION x11)
# Qt's own texts in Japanese, and the system's reasons for failures in
# Japanese where the Japanese locale is there; the dialog's texts need a
# Japanese font. Its iCalendar export and import load the module that
# miravel-convert's package holds.
set(CPACK_DEBIAN_APP_PACKAGE_DEPENDS "qt6-translations-l10n, libc-l10n, miravel-convert (= ${PROJECT_VERSION})")
set(CPACK_DEBIAN_APP_PACKAGE_RECOMMENDS "fonts-ipafont-gothic | fonts-noto-cjk, locales-all | locales")
set(CPACK_DEBIAN_APP_DESCRIPTION "convert Zaurus and Organizer 97 organiser data in a dialog
Miravel converts schedules, anniversaries and action lists (ToDo) between
the Shift-JIS CSV files of a Zaurus handheld's link software and those of
the desktop organiser Organizer 97, in both directions, and exports them as
iCalendar files.
.
This package holds the Japanese dialog, with its help, desktop entry and
icons. The same conversion runs from the command line with the
miravel-convert package.")

include(CPack)
