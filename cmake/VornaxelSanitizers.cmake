# Sanitizer builds apply to every target, so JUCE's modules are instrumented too.
if(VORNAXEL_SANITIZERS)
    list(JOIN VORNAXEL_SANITIZERS "," _vornaxel_sanitize_list)
    add_compile_options(-fsanitize=${_vornaxel_sanitize_list} -O1 -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
    add_link_options(-fsanitize=${_vornaxel_sanitize_list})
    message(STATUS "Vornaxel: building with sanitizers ${_vornaxel_sanitize_list}")
endif()
