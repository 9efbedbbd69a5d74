# The few headers of the app that the desktop programs share without linking
# the app (the shared folder and its file names, the local socket names):
# staged in a folder of their own, so that a program reaches
# them by linking norva_shared_headers and sees nothing else of app/.
set(norva_shared_include_dir ${CMAKE_BINARY_DIR}/shared_include)
foreach(header widgets/local_sockets.h widgets/shared_data_folder.h)
    get_filename_component(folder ${norva_shared_include_dir}/${header} DIRECTORY)
    file(MAKE_DIRECTORY ${folder})
    file(CREATE_LINK ${PROJECT_SOURCE_DIR}/app/${header} ${norva_shared_include_dir}/${header}
         SYMBOLIC)
endforeach()
add_library(norva_shared_headers INTERFACE)
target_include_directories(norva_shared_headers INTERFACE ${norva_shared_include_dir})
