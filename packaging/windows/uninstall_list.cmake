# Writes the uninstaller's lines that take away what the installer put in
# $INSTDIR: every file of the deployed folder, then its folders, deepest
# first. RMDir leaves a folder that still holds something the installer did
# not put there.
# Usage: cmake -DFOLDER=DEPLOYED_FOLDER -DOUT=FILE.nsh -P uninstall_list.cmake

file(GLOB_RECURSE entries LIST_DIRECTORIES true RELATIVE ${FOLDER} ${FOLDER}/*)
list(SORT entries)
list(REVERSE entries)
set(files "")
set(folders "")
foreach(entry IN LISTS entries)
    string(REPLACE "/" "\\" windows_entry "${entry}")
    string(REPLACE "$" "$$" windows_entry "${windows_entry}")
    if(IS_DIRECTORY ${FOLDER}/${entry})
        string(APPEND folders "RMDir \"$INSTDIR\\${windows_entry}\"\n")
    else()
        string(APPEND files "Delete \"$INSTDIR\\${windows_entry}\"\n")
    endif()
endforeach()
file(WRITE ${OUT} "${files}${folders}")
