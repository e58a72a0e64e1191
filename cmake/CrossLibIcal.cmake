# libical for a target Debian has no build of, as scripts/windows-deps
# installs it under MIRAVEL_CROSS_DEPS. Without it this build is made
# without the iCalendar export, and says so.
set(MIRAVEL_CROSS_DEPS "" CACHE PATH "Where the libraries built for the target from Debian's sources are")
find_package(LibIcal CONFIG PATHS ${MIRAVEL_CROSS_DEPS} NO_DEFAULT_PATH NO_CMAKE_FIND_ROOT_PATH)
if(NOT LibIcal_FOUND)
  message(WARNING "No libical for ${CMAKE_SYSTEM_NAME} under \"${MIRAVEL_CROSS_DEPS}\" "
          "(scripts/windows-deps builds it there): this build has NO iCalendar export, "
          "and every .ics output says so.")
  set(MIRAVEL_ICAL OFF)
endif()
