# Settings every target of ours shares: warnings on, and the sanitizers when
# the build asks for them.
function(norva_configure_target target)
    if(MSVC)
        target_compile_options(${target} PRIVATE /W4 /utf-8)
    else()
        target_compile_options(${target} PRIVATE -Wall -Wextra -Wpedantic)
    endif()
    if(NORVA_SANITIZE OR NORVA_FUZZ)
        target_compile_options(${target} PRIVATE -fsanitize=address,undefined
                                                 -fno-sanitize-recover=undefined
                                                 -fno-omit-frame-pointer)
        target_link_options(${target} PRIVATE -fsanitize=address,undefined)
        # Clang 14 fails on coroutines with debug information under the
        # check of indirect calls' function types ("Cannot represent a
        # difference across sections"): that one check stays out.
        if(CMAKE_CXX_COMPILER_ID MATCHES "Clang")
            target_compile_options(${target} PRIVATE -fno-sanitize=function)
        endif()
    endif()
endfunction()

# norva_instrument_for_fuzzing(TARGET): TARGET's code guides the fuzzers by
# its coverage, and is optimised, as the fuzzers run it many thousand times
# a second; the rest of a sanitizer tree needs neither, and compiles in half
# the time without them.
function(norva_instrument_for_fuzzing target)
    get_target_property(instrumented ${target} NORVA_FUZZ_INSTRUMENTED)
    if(instrumented)
        return()
    endif()
    target_compile_options(${target} PRIVATE -fsanitize=fuzzer-no-link -O1)
    set_target_properties(${target} PROPERTIES NORVA_FUZZ_INSTRUMENTED ON)
endfunction()
