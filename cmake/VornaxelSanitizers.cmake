# Sanitizer builds apply to every target, so JUCE's modules are instrumented too.
if(VORNAXEL_SANITIZERS)
    list(JOIN VORNAXEL_SANITIZERS "," _vornaxel_sanitize_list)
    add_compile_options(-fsanitize=${_vornaxel_sanitize_list} -O1 -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
    add_link_options(-fsanitize=${_vornaxel_sanitize_list})
    message(STATUS "Vornaxel: building with sanitizers ${_vornaxel_sanitize_list}")
endif()

# The coverage-guided fuzz targets: every target is instrumented for libFuzzer and both
# sanitizers; only the fuzz executables link libFuzzer's own main (fuzz/CMakeLists.txt).
if(VORNAXEL_FUZZ)
    if(NOT CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
        message(FATAL_ERROR "VORNAXEL_FUZZ needs clang: configure with -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_C_COMPILER=clang")
    endif()
    if(VORNAXEL_SANITIZERS)
        message(FATAL_ERROR "VORNAXEL_FUZZ brings its own sanitizers; leave VORNAXEL_SANITIZERS empty")
    endif()
    add_compile_options(-fsanitize=fuzzer-no-link,address,undefined -fno-sanitize-recover=undefined
                        -fno-omit-frame-pointer)
    add_link_options(-fsanitize=address,undefined)
    # The DSP's wide paths pass 256-bit vectors between always-inlined helpers and functions
    # compiled for AVX2; clang refuses such calls unless every function is. A fuzzing machine
    # has AVX2.
    if(CMAKE_SYSTEM_PROCESSOR MATCHES "x86_64|AMD64")
        add_compile_options(-mavx2)
    endif()
    message(STATUS "Vornaxel: building the fuzz targets with libFuzzer, address and undefined")
endif()
