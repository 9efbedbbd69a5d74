# The tests of the parts in process (tests/CMakeLists.txt includes this file).

norva_add_test(domain_tests
    model/days/civil_date_test.cpp
    model/days/date_math_test.cpp
    model/days/anniversary_interval_test.cpp
    model/days/event_test.cpp
    model/days/lunar_calendar_test.cpp
    model/days/lunar_text_test.cpp
    model/days/event_span_test.cpp
    model/days/json_text_test.cpp
    model/days/code_unit_order_test.cpp
    model/days/count_readout_test.cpp
    model/days/preferences_test.cpp
)

# The lunar calendar held against python3-lunardate's, every month of the
# supported years in one run of a small program.
add_executable(lunar_dates model/days/lunar_dates_program.cpp)
target_link_libraries(lunar_dates PRIVATE norva_model)
norva_configure_target(lunar_dates)
find_program(NORVA_DEBIAN_PYTHON python3 PATHS /usr/bin NO_DEFAULT_PATH REQUIRED)
add_test(NAME model.lunar_calendar_agrees_with_lunardate
         COMMAND ${NORVA_DEBIAN_PYTHON} ${CMAKE_CURRENT_SOURCE_DIR}/model/days/lunar_differential.py
                 $<TARGET_FILE:lunar_dates>)

norva_add_test(data_tests
    calendar/ics_calendar_test.cpp
    cli/cli_program_test.cpp
    core/backup/backup_store_test.cpp
    model/backup/backup_document_test.cpp
    core/data/database_test.cpp
    core/data/local_store_test.cpp
    core/data/mappers_test.cpp
    core/data/settings_repository_test.cpp
    core/data/support_folder_test.cpp
)
target_link_libraries(data_tests PRIVATE norva_cli_core norva_calendar)

norva_add_test(sync_tests QT_MAIN
    core/sync/account_flow_test.cpp
    model/wire/account_rules_test.cpp
    core/sync/api_test.cpp
    core/sync/auth_store_test.cpp
    core/sync/base64_test.cpp
    core/sync/clock_ahead_test.cpp
    model/wire/decoders_test.cpp
    core/sync/engine_test.cpp
    core/sync/hostile_answers_test.cpp
    core/sync/store_test.cpp
    core/sync/sync_status_test.cpp
    core/sync/http_sync_transport_test.cpp
    core/sync/push_replay_test.cpp
    core/sync/serial_runs_test.cpp
    core/sync/slow_network_test.cpp
    core/sync/sync_scheduler_test.cpp
    model/wire/snapshot_reader_test.cpp
    core/sync/transport_against_server_test.cpp
    core/sync/two_devices_test.cpp
    model/wire/wire_test.cpp
)

norva_add_test(state_tests QT_MAIN PREFIX state.
    core/state/provider_container_test.cpp
    core/state/subscription_test.cpp
)

norva_add_test(app_tests QT_MAIN
    core/services/app_log_test.cpp
    core/services/app_services_test.cpp
    core/settings/appearance_test.cpp
    core/services/background_tasks_test.cpp
    core/actions/delete_undo_test.cpp
    core/actions/event_actions_test.cpp
    ui/shell/norva_locale_test.cpp
    ui/shell/adaptive_shell_test.cpp
    core/navigation/router_test.cpp
    core/widgets/widget_deep_link_test.cpp
)
target_link_libraries(app_tests PRIVATE norva_ui_logic)

norva_add_test(linux_host_tests QT_MAIN
    host/linux_host_test.cpp
)
target_link_libraries(linux_host_tests PRIVATE norva_linux_host)

norva_add_test(ui_kit_tests
    model/covers/norva_cover_test.cpp
    ui/kit/calendar_month_test.cpp
    ui/kit/norva_theme_test.cpp
)
target_link_libraries(ui_kit_tests PRIVATE norva_ui_logic)

# The app's QML in a window of its own, for the component tests and the
# screenshots. It links the app library, whose QML module registers itself
# when the library loads.
# It takes the core's headers but not its code, which the app library holds.
find_package(Qt6 REQUIRED COMPONENTS Quick Test)
add_library(norva_app_qml_window STATIC support/app_qml_window.cpp)
target_link_libraries(norva_app_qml_window PUBLIC
    norva_test_support norva_ui norva_engine Qt6::Quick Qt6::Network QCoro6::Network)
norva_configure_target(norva_app_qml_window)
norva_reuse_precompiled_headers(norva_app_qml_window norva_test_support)

norva_add_test(ui_kit_qml_tests GUI_MAIN APP PREFIX ui_kit_qml.
    ui/kit/components_test.cpp
    ui/kit/date_picker_controller_test.cpp
)
target_link_libraries(ui_kit_qml_tests PRIVATE Qt6::Test)

# The day detail: its controller on the real services, and the screen in the
# app's page stack, driven by mouse and keys.
norva_add_test(event_detail_tests GUI_MAIN APP PREFIX event_detail.
    ui/screens/event_detail/event_detail_controller_test.cpp
    ui/screens/event_detail/event_detail_screen_test.cpp
)
target_link_libraries(event_detail_tests PRIVATE Qt6::Test)

# The real app on its engine in this process, switched while it shows a
# screen.
norva_add_test(app_window_tests GUI_MAIN APP PREFIX app_window.
    ui/shell/adaptive_shell_screen_test.cpp
    ui/shell/live_switch_test.cpp
    ui/shell/quiet_home_test.cpp
)
target_link_libraries(app_window_tests PRIVATE Qt6::Test)

norva_add_test(home_screen_tests GUI_MAIN APP PREFIX home_screen.
    ui/shell/app_shortcuts_test.cpp
    ui/shell/current_date_test.cpp
    ui/screens/common/day_tile_test.cpp
    ui/screens/home/home_screen_controller_test.cpp
    ui/screens/home/home_screen_test.cpp
    ui/screens/common/sync_banner_test.cpp
)
target_link_libraries(home_screen_tests PRIVATE Qt6::Test)
add_dependencies(home_screen_tests norva_sync_server)

# The categories screen, its name dialogs and the category actions, on the
# real services and in a window driven by mouse and keys.
norva_add_test(categories_tests GUI_MAIN APP PREFIX categories.
    ui/screens/categories/categories_actions_test.cpp
    ui/screens/categories/categories_controller_test.cpp
    ui/screens/categories/categories_dialogs_test.cpp
    ui/screens/categories/categories_screen_test.cpp
)
target_link_libraries(categories_tests PRIVATE Qt6::Test)

# The search screen: its matching on the real services, its marked
# results, and the screen in a window driven by mouse and keys.
norva_add_test(search_tests GUI_MAIN APP PREFIX search.
    ui/screens/search/search_controller_test.cpp
    ui/screens/search/search_marked_text_test.cpp
    ui/screens/search/search_screen_test.cpp
)
target_link_libraries(search_tests PRIVATE Qt6::Test)

# The settings screen and the account sheet: their controllers and the
# screen in a window, against the real server.
norva_add_test(settings_tests GUI_MAIN APP PREFIX settings.
    ui/screens/settings/account_sheet_controller_test.cpp
    ui/screens/settings/data_files_test.cpp
    ui/screens/settings/settings_screen_controller_test.cpp
    ui/screens/settings/settings_screen_test.cpp
    ui/screens/settings/settings_status_test.cpp
)
target_link_libraries(settings_tests PRIVATE Qt6::Test QCoro6::Qml)
target_compile_definitions(settings_tests PRIVATE NORVA_APP_VERSION="${PROJECT_VERSION}")
add_dependencies(settings_tests norva_sync_server)

# The day form and its repeat editor: the save's rules on the real
# services, and the form in the app's page stack, driven by mouse and keys.
norva_add_test(event_form_tests GUI_MAIN APP PREFIX event_form.
    ui/screens/event_form/repeat_interval_rules_test.cpp
    ui/screens/event_form/event_form_controller_test.cpp
    ui/screens/event_form/event_form_screen_test.cpp
    ui/screens/event_form/typed_date_test.cpp
)
target_link_libraries(event_form_tests PRIVATE Qt6::Test)

# Every screen in each of its states, as the pictures and the accessibility
# walk show them.
add_library(norva_screen_scenes STATIC
    screenshots/account_scenes.cpp
    screenshots/categories_scenes.cpp
    screenshots/detail_scenes.cpp
    screenshots/every_scene.cpp
    screenshots/form_scenes.cpp
    screenshots/home_scenes.cpp
    screenshots/lunar_scenes.cpp
    screenshots/scene_servers.cpp
    screenshots/search_scenes.cpp
    screenshots/settings_scenes.cpp
    screenshots/show_scene.cpp
    screenshots/width_scenes.cpp)
target_link_libraries(norva_screen_scenes PUBLIC norva_test_support norva_app_qml_window Qt6::Test)
add_dependencies(norva_screen_scenes norva_sync_server)
norva_configure_target(norva_screen_scenes)
# Each screen's scenes keep their days' ids and helpers under the same short
# names in their own file.
set_target_properties(norva_screen_scenes PROPERTIES UNITY_BUILD OFF)

# Pictures of every shared component in each theme variant and language
# (scripts/screenshots.sh builds it; the tree's other targets do not need it).
add_executable(render_screenshots EXCLUDE_FROM_ALL screenshots/render_screenshots.cpp)
target_link_libraries(render_screenshots PRIVATE norva_screen_scenes)
norva_configure_target(render_screenshots)

# The scenes one after another for the accessibility walk.
add_executable(accessibility_scene_host accessibility/scene_host.cpp)
target_link_libraries(accessibility_scene_host PRIVATE norva_screen_scenes)
norva_configure_target(accessibility_scene_host)
# Every scene read through the accessibility bus, in the journeys' harness
# (a failure has no picture of the screen: the host's window is the test's).
add_test(NAME accessibility.every_scene_reads_whole
         COMMAND ${norva_on_own_display} ${CMAKE_CURRENT_SOURCE_DIR}/journeys/run_journey.sh
                 ${CMAKE_CURRENT_SOURCE_DIR}/accessibility/walk_scenes.py
                 $<TARGET_FILE:accessibility_scene_host>)
# The tree needs no GPU: Qt Quick's software renderer spares each scene's
# window the OpenGL driver, which the sanitizer tree would also see leak.
set_tests_properties(accessibility.every_scene_reads_whole PROPERTIES
    TIMEOUT 600
    LABELS "accessibility;journey"
    ENVIRONMENT "QT_QUICK_BACKEND=software;LSAN_OPTIONS=suppressions=${CMAKE_CURRENT_SOURCE_DIR}/support/lsan_accessibility_suppressions.txt;NORVA_TEST_SCREEN=2600x1600x24;NORVA_BIN_DIR=${NORVA_BIN_DIR};NORVA_SYNC_SERVER=$<TARGET_FILE:norva_sync_server>;NORVA_SCREEN_GRAB=true;NORVA_JOURNEY_SCREENSHOTS=${CMAKE_BINARY_DIR}/screenshots/journeys")

norva_add_test(server_tests
    server/connection_admission_test.cpp
    server/contract_test.cpp
    server/email_upgrade_test.cpp
    server/http_message_test.cpp
    server/push_answer_test.cpp
    support/server_test_store.cpp
)
target_link_libraries(server_tests PRIVATE norva_sync_server_core PkgConfig::cpp_httplib)
# The same suite once more on the PostgreSQL store, on a throw-away cluster
# of its own.
add_test(NAME server_tests_on_postgresql
         COMMAND ${PROJECT_SOURCE_DIR}/scripts/with_postgres.sh $<TARGET_FILE:server_tests>)
# What only the PostgreSQL store does (transactions of several connections
# at once), there alone.
add_executable(postgres_store_tests server/postgres_store_test.cpp support/server_test_store.cpp)
target_link_libraries(postgres_store_tests PRIVATE norva_test_support norva_sync_server_core
                                                   GTest::gtest_main)
norva_configure_target(postgres_store_tests)
add_test(NAME postgres_store_tests
         COMMAND ${PROJECT_SOURCE_DIR}/scripts/with_postgres.sh
                 $<TARGET_FILE:postgres_store_tests>)

target_compile_definitions(sync_tests PRIVATE NORVA_TEST_SYNC_BASE_URL="${NORVA_SYNC_BASE_URL}")
foreach(uses_server sync_tests server_tests app_tests)
    add_dependencies(${uses_server} norva_sync_server)
endforeach()

norva_add_test(widget_tests QT_MAIN
    core/reminders/reminder_schedule_writer_test.cpp
    core/widgets/bridge_test.cpp
    core/widgets/host_test.cpp
    core/widgets/publisher_test.cpp
    model/widget_snapshot/snapshot_test.cpp
)
add_dependencies(widget_tests record_start)

norva_add_test(engine_tests QT_MAIN
    engine/method_channel_test.cpp
)
target_link_libraries(engine_tests PRIVATE norva_engine)

norva_add_test(mini_window_tests
    mini_window/core/app_snapshot_test.cpp
    mini_window/core/card_layout_test.cpp
    mini_window/core/card_model_test.cpp
    mini_window/core/window_state_test.cpp
)
target_link_libraries(mini_window_tests PRIVATE norva_mini_window_core)

# The Linux mini window: its card drawn into images, its window in process,
# and the built program itself, all on the shared display.
norva_add_test(mini_window_linux_tests GUI_MAIN PREFIX mini_window_linux.
    mini_window/linux/card_painter_test.cpp
    mini_window/linux/mini_window_test.cpp
    mini_window/linux/program_test.cpp
    mini_window/linux/screen_placement_test.cpp
    desktop/linux/system_facts_test.cpp
)
target_link_libraries(mini_window_linux_tests PRIVATE norva_mini_window_desktop)
set_target_properties(mini_window_linux_tests PROPERTIES AUTOMOC ON)
add_dependencies(mini_window_linux_tests norva_mini_window record_start)

# Reminders: their rules and schedule, placed in a zone with summer time, and
# the agent's look at the shared files.
norva_add_test(reminder_tests QT_MAIN PREFIX reminders.
    model/reminders/coming_reminders_test.cpp
    model/reminders/reminder_rules_test.cpp
    model/reminders/reminder_schedule_file_test.cpp
    reminder_agent/day_link_test.cpp
    reminder_agent/due_reminders_test.cpp
    reminder_agent/reminder_firing_test.cpp
)
target_link_libraries(reminder_tests PRIVATE norva_reminder_agent_core)
