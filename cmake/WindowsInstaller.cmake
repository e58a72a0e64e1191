# Makes the Windows installer of the files the ZIP holds: installs the
# package's component into STAGE, lists its files for the installer and
# its uninstaller, and runs makensis.
#   cmake -DBINARY_DIR= -DSTAGE= -DMAKENSIS= -DNSI= -DOUTFILE= -DVERSION=
#         -DVERSION4= -DPUBLISHER= -DHOMEPAGE= -DICON= -P WindowsInstaller.cmake
file(REMOVE_RECURSE ${STAGE})
execute_process(COMMAND ${CMAKE_COMMAND} --install ${BINARY_DIR} --component cli --prefix ${STAGE}
                OUTPUT_QUIET RESULT_VARIABLE failed)
if(failed)
  message(FATAL_ERROR "Staging the Windows package in ${STAGE} failed.")
endif()

file(GLOB names RELATIVE ${STAGE} ${STAGE}/*)
set(list "; Written by WindowsInstaller.cmake: the installed files, each through the macro FILE_ACTION.\n")
foreach(name IN LISTS names)
  if(IS_DIRECTORY ${STAGE}/${name})
    message(FATAL_ERROR "The installer takes files only, not the folder ${name}.")
  endif()
  string(APPEND list "!insertmacro \${FILE_ACTION} \"${name}\"\n")
endforeach()
set(files ${STAGE}.files.nsh)
file(WRITE ${files} "${list}")

# The licence page wraps its own lines: the paragraphs, each on one line.
file(READ ${STAGE}/LICENSE.txt licence)
string(REGEX REPLACE "([^\n])\n([^\n])" "\\1 \\2" licence "${licence}")
set(licence_page ${STAGE}.licence.txt)
file(WRITE ${licence_page} "${licence}")

execute_process(COMMAND ${MAKENSIS} -V2 -INPUTCHARSET UTF8 -DVERSION=${VERSION} -DVERSION4=${VERSION4}
                        "-DPUBLISHER=${PUBLISHER}" -DHOMEPAGE=${HOMEPAGE} -DICON=${ICON} -DSTAGE=${STAGE}
                        -DFILES=${files} -DLICENSE_PAGE=${licence_page} -DOUTFILE=${OUTFILE} ${NSI}
                RESULT_VARIABLE failed)
if(failed)
  file(REMOVE ${OUTFILE})
  message(FATAL_ERROR "makensis failed on ${NSI}.")
endif()
