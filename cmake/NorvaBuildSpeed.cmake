# What keeps builds short: every compiler call goes through ccache when it is
# installed, and the targets whose sources share heavy headers (Qt, QCoro,
# GoogleTest, nlohmann) compile those headers once, as precompiled headers.

option(NORVA_CCACHE "Compile through ccache when it is installed" ON)

# ccache hashes paths under the source root relative to it and leaves the
# working folder out of the hash, so a clone in another folder (CI's) finds
# what this one compiled. Its own settings stay in its own place (by default
# under the home folder, outside every clone). Precompiled headers need the
# two sloppiness flags to be cached at all.
if(NORVA_CCACHE AND NOT CMAKE_CXX_COMPILER_LAUNCHER)
    find_program(NORVA_CCACHE_PROGRAM ccache)
    if(NORVA_CCACHE_PROGRAM)
        set(norva_compiler_launcher
            ${CMAKE_COMMAND} -E env CCACHE_BASEDIR=${PROJECT_SOURCE_DIR} CCACHE_NOHASHDIR=1
            CCACHE_SLOPPINESS=pch_defines,time_macros,include_file_mtime,include_file_ctime
            ${NORVA_CCACHE_PROGRAM})
        set(CMAKE_CXX_COMPILER_LAUNCHER ${norva_compiler_launcher})
        set(CMAKE_C_COMPILER_LAUNCHER ${norva_compiler_launcher})
    endif()
endif()

option(NORVA_PRECOMPILED_HEADERS "Precompile the heavy headers of the Qt and test targets" ON)
# Not with clang: its precompiled headers hold the absolute paths of their
# build tree, so every source compiled with them would miss ccache's entries
# in a clone in another folder; without them clang's compiles hit there.
set(norva_precompile ${NORVA_PRECOMPILED_HEADERS})
if(CMAKE_CXX_COMPILER_ID MATCHES "Clang")
    set(norva_precompile OFF)
endif()

# The headers each kind of target includes in nearly every source. A kind
# takes those of the kinds before it.
set(norva_pch_model <algorithm> <chrono> <cstdint> <functional> <memory> <optional> <string>
                    <string_view> <utility> <vector> <nlohmann/json.hpp>)
set(norva_pch_qt ${norva_pch_model} <QObject> <QString> <QVariant> <QCoroTask>
                 <SQLiteCpp/Database.h> <SQLiteCpp/Statement.h>)
set(norva_pch_quick ${norva_pch_qt} <QQmlEngine> <QQuickItem> <QtQml/qqmlprivate.h>)
set(norva_pch_test ${norva_pch_qt} <gtest/gtest.h> <gmock/gmock.h>)

# norva_precompile_headers(TARGET KIND): TARGET precompiles the headers of
# KIND (model, qt, quick or test).
function(norva_precompile_headers target kind)
    if(norva_precompile)
        target_precompile_headers(${target} PRIVATE ${norva_pch_${kind}})
    endif()
endfunction()

# norva_reuse_precompiled_headers(TARGET FROM): TARGET compiles with the
# headers FROM precompiled, when both are built with the same flags.
function(norva_reuse_precompiled_headers target from)
    if(norva_precompile)
        target_precompile_headers(${target} REUSE_FROM ${from})
    endif()
endfunction()

option(NORVA_UNITY_BUILD "Compile the sanitizer tree's targets as a few large sources each" ON)
# The sanitizer tree compiles every target as a few unity sources: without
# precompiled headers (above) its clang spends most of each compile on the
# same Qt, QCoro and nlohmann headers and templates, and a unity source pays
# for them once per batch. Missing includes still show: GCC's tree compiles
# the same libraries file by file, and -DNORVA_UNITY_BUILD=OFF compiles the
# sanitizer tree's libraries file by file again.
if(NORVA_SANITIZE AND NORVA_UNITY_BUILD)
    set(CMAKE_UNITY_BUILD ON)
endif()

option(NORVA_FAST_LINKER "Link with LLVM's lld when it is installed" ON)
# GNU ld takes seconds for each program linked with the sanitizers or with
# Qt's large libraries; lld links them in a fifth of that, on one core as
# well. It links ELF here, so the MinGW tree keeps its own linker.
if(NORVA_FAST_LINKER AND NOT WIN32)
    find_program(NORVA_LLD_PROGRAM ld.lld)
    if(NORVA_LLD_PROGRAM)
        add_link_options(-fuse-ld=lld)
    endif()
endif()
