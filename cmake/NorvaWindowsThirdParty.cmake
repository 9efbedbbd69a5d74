# In the MinGW tree: Qt for Windows and the libraries the app needs beside
# it. NORVA_QT_WINDOWS_ARCHIVE (or the environment variable of that name)
# names an archive of Qt 6.4.2 for x86_64 MinGW-w64 with QCoro 0.8.0 (what
# scripts/build_qt_windows.sh packs); it is checked against its SHA-256,
# unpacked into this tree and, with SQLite, SQLiteCpp and nlohmann's JSON
# cross-built from Debian's sources (scripts/cross_build_windows_libraries.sh),
# put on the search paths. Without an archive the tree builds the Windows
# programs that need no Qt (the mini window, the host on the tests' stand-in
# engine), unless CMAKE_PREFIX_PATH already holds a Qt for Windows.
#
# Sets NORVA_WINDOWS_APP when the app itself can be built, in the cache, where
# the Linux tree reads it to test the installer.

set(NORVA_QT_WINDOWS_ARCHIVE "$ENV{NORVA_QT_WINDOWS_ARCHIVE}" CACHE FILEPATH
    "Archive of Qt 6.4.2 for x86_64 MinGW-w64 with QCoro (qt-6.4.2-mingw64.tar.xz)")
# The archive's hash, as its builder published it; another archive is
# refused unless this names its hash.
set(NORVA_QT_WINDOWS_SHA256 "26249e98aaae3dd57f6ce199e9d1ede9bd241fbad7170062c9e6c9e13af6030f"
    CACHE STRING "SHA-256 of the archive NORVA_QT_WINDOWS_ARCHIVE names")

set(norva_third_party ${CMAKE_BINARY_DIR}/third_party)

if(NORVA_QT_WINDOWS_ARCHIVE)
    if(NOT EXISTS ${NORVA_QT_WINDOWS_ARCHIVE})
        message(FATAL_ERROR "NORVA_QT_WINDOWS_ARCHIVE: no such file: ${NORVA_QT_WINDOWS_ARCHIVE}")
    endif()
    set(qt_stamp ${norva_third_party}/qt.unpacked)
    set(unpacked_hash "")
    if(EXISTS ${qt_stamp})
        file(READ ${qt_stamp} unpacked_hash)
    endif()
    if(NOT unpacked_hash STREQUAL NORVA_QT_WINDOWS_SHA256)
        file(SHA256 ${NORVA_QT_WINDOWS_ARCHIVE} archive_hash)
        if(NOT archive_hash STREQUAL NORVA_QT_WINDOWS_SHA256)
            message(FATAL_ERROR "${NORVA_QT_WINDOWS_ARCHIVE} has SHA-256 ${archive_hash}, "
                                "not the expected ${NORVA_QT_WINDOWS_SHA256}: not unpacking it")
        endif()
        message(STATUS "Unpacking Qt for Windows into ${norva_third_party}")
        file(REMOVE_RECURSE ${norva_third_party}/qt-6.4.2-mingw64)
        file(ARCHIVE_EXTRACT INPUT ${NORVA_QT_WINDOWS_ARCHIVE} DESTINATION ${norva_third_party})
        if(NOT EXISTS ${norva_third_party}/qt-6.4.2-mingw64/lib/cmake/Qt6/Qt6Config.cmake)
            message(FATAL_ERROR "${NORVA_QT_WINDOWS_ARCHIVE} holds no qt-6.4.2-mingw64/ with Qt 6")
        endif()
        file(WRITE ${qt_stamp} ${NORVA_QT_WINDOWS_SHA256})
    endif()
    list(APPEND CMAKE_PREFIX_PATH ${norva_third_party}/qt-6.4.2-mingw64)
endif()

# Qt's tools (moc, rcc, qmlcachegen…) run on this machine: Debian's of the
# same version.
set(QT_HOST_PATH /usr CACHE PATH "Where the host's Qt tools are")
set(QT_HOST_PATH_CMAKE_DIR /usr/lib/x86_64-linux-gnu/cmake CACHE PATH
    "Where the host's Qt CMake packages are")
find_package(Qt6 QUIET COMPONENTS Core)
if(NOT Qt6_FOUND)
    set(NORVA_WINDOWS_APP OFF CACHE INTERNAL "Whether this tree builds the app")
    return()
endif()

message(STATUS "Cross-building SQLite, SQLiteCpp and nlohmann's JSON for Windows")
execute_process(
    COMMAND ${PROJECT_SOURCE_DIR}/scripts/cross_build_windows_libraries.sh ${norva_third_party}
    RESULT_VARIABLE libraries_built)
if(NOT libraries_built EQUAL 0)
    message(FATAL_ERROR "The libraries for Windows could not be built (above)")
endif()
list(APPEND CMAKE_PREFIX_PATH ${norva_third_party}/prefix)
list(APPEND CMAKE_FIND_ROOT_PATH ${norva_third_party}/prefix)
set(NORVA_WINDOWS_LIBRARIES ${norva_third_party}/prefix)
set(NORVA_WINDOWS_APP ON CACHE INTERNAL "Whether this tree builds the app")
