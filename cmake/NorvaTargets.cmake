# Settings every target of ours shares: warnings on, and the sanitizers when
# the build asks for them. A fuzzing build instruments every target of ours
# for the fuzzer's coverage as well, so that it is guided through our code.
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
    endif()
    if(NORVA_FUZZ)
        # Clang 14 fails on coroutines with debug information when coverage
        # and the check of indirect calls' function types meet ("Cannot
        # represent a difference across sections"): that one check stays out.
        target_compile_options(${target} PRIVATE -fsanitize=fuzzer-no-link -fno-sanitize=function)
    endif()
endfunction()
