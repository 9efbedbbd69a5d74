# The few headers of the app that the desktop programs share without linking
# the app (the shared folder and its file names, the local socket names, the
# day count and the widget snapshot's keys, the cover table): staged in a
# folder of their own, so that a program reaches them by linking
# norva_shared_headers and sees nothing else of app/.
set(norva_shared_include_dir ${CMAKE_BINARY_DIR}/shared_include)
foreach(header domain/anniversary_freq.h domain/day_count.h domain/day_number.h ui_kit/argb.h
               ui_kit/norva_cover_presets.h widgets/local_sockets.h widgets/shared_data_folder.h
               widgets/snapshot_schema.h)
    get_filename_component(folder ${norva_shared_include_dir}/${header} DIRECTORY)
    file(MAKE_DIRECTORY ${folder})
    file(CREATE_LINK ${PROJECT_SOURCE_DIR}/app/${header} ${norva_shared_include_dir}/${header}
         SYMBOLIC)
endforeach()
add_library(norva_shared_headers INTERFACE)
target_include_directories(norva_shared_headers INTERFACE ${norva_shared_include_dir})

# The part of the model that needs nothing but the standard library: the
# cover table and its colours, which the app and the mini window both draw
# from. The MinGW tree, which has no nlohmann_json, builds it too.
add_library(norva_model_base STATIC ${PROJECT_SOURCE_DIR}/app/ui_kit/argb.cpp
                                    ${PROJECT_SOURCE_DIR}/app/ui_kit/norva_cover_presets.cpp)
target_link_libraries(norva_model_base PUBLIC norva_shared_headers)
set_target_properties(norva_model_base PROPERTIES POSITION_INDEPENDENT_CODE ON)
norva_configure_target(norva_model_base)
