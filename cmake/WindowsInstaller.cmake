# Makes the Windows installer of the files the ZIP holds: installs the
# package's component into STAGE, lists its folders and files for the
# installer and its uninstaller, and runs makensis.
#   cmake -DBINARY_DIR= -DSTAGE= -DMAKENSIS= -DNSI= -DOUTFILE= -DVERSION=
#         -DVERSION4= -DPUBLISHER= -DHOMEPAGE= -DICON= -P WindowsInstaller.cmake
file(REMOVE_RECURSE ${STAGE})
execute_process(COMMAND ${CMAKE_COMMAND} --install ${BINARY_DIR} --component cli --prefix ${STAGE}
                OUTPUT_QUIET RESULT_VARIABLE failed)
if(failed)
  message(FATAL_ERROR "Staging the Windows package in ${STAGE} failed.")
endif()

# What the installer does with them, and its uninstaller, in two lists:
# each folder made before the files in it, and removed after them (only
# when it is empty then: a file the user put there stays).
file(GLOB_RECURSE names RELATIVE ${STAGE} LIST_DIRECTORIES true ${STAGE}/*)
list(SORT names)
set(install "; Written by WindowsInstaller.cmake: the installed folders and files.\n")
set(uninstall "; Written by WindowsInstaller.cmake: the installed files and folders.\n")
set(folders)
foreach(name IN LISTS names)
  string(REPLACE "/" "\\" windows_name "${name}")
  if(IS_DIRECTORY ${STAGE}/${name})
    string(APPEND install "CreateDirectory \"$INSTDIR\\${windows_name}\"\n")
    list(PREPEND folders "${windows_name}")
  else()
    string(APPEND install "File \"/oname=$INSTDIR\\${windows_name}\" \"${STAGE}/${name}\"\n")
    string(APPEND uninstall "Delete \"$INSTDIR\\${windows_name}\"\n")
  endif()
endforeach()
foreach(folder IN LISTS folders)
  string(APPEND uninstall "RMDir \"$INSTDIR\\${folder}\"\n")
endforeach()
file(WRITE ${STAGE}.install.nsh "${install}")
file(WRITE ${STAGE}.uninstall.nsh "${uninstall}")

# The licence page wraps its own lines: the paragraphs, each on one line.
file(READ ${STAGE}/LICENSE.txt licence)
string(REGEX REPLACE "([^\n])\n([^\n])" "\\1 \\2" licence "${licence}")
set(licence_page ${STAGE}.licence.txt)
file(WRITE ${licence_page} "${licence}")

execute_process(COMMAND ${MAKENSIS} -V2 -INPUTCHARSET UTF8 -DVERSION=${VERSION} -DVERSION4=${VERSION4}
                        "-DPUBLISHER=${PUBLISHER}" -DHOMEPAGE=${HOMEPAGE} -DICON=${ICON} -DSTAGE=${STAGE}
                        -DINSTALL_LIST=${STAGE}.install.nsh
                        -DUNINSTALL_LIST=${STAGE}.uninstall.nsh -DLICENSE_PAGE=${licence_page} -DOUTFILE=${OUTFILE} ${NSI}
                RESULT_VARIABLE failed)
if(failed)
  file(REMOVE ${OUTFILE})
  message(FATAL_ERROR "makensis failed on ${NSI}.")
endif()
