# One INTERFACE target carries the language level, warnings and sanitizer flags; every library links it.
add_library(notaro_options INTERFACE)
target_compile_features(notaro_options INTERFACE cxx_std_20)
target_compile_options(notaro_options INTERFACE
    -Wall -Wextra -Wpedantic -Wshadow -Wnon-virtual-dtor -Wcast-align -Woverloaded-virtual
    -Wimplicit-fallthrough -Werror)

if(NOTARO_SANITIZE)
    target_compile_options(notaro_options INTERFACE -fsanitize=address,undefined -fno-omit-frame-pointer
        -fno-sanitize-recover=undefined)
    target_link_options(notaro_options INTERFACE -fsanitize=address,undefined)
endif()

# Strict Qt: no implicit conversions between QString and 8-bit text behind our back, no narrowing in connect.
add_library(notaro_qt_options INTERFACE)
target_compile_definitions(notaro_qt_options INTERFACE
    QT_NO_CAST_TO_ASCII QT_NO_NARROWING_CONVERSIONS_IN_CONNECT QT_NO_URL_CAST_FROM_STRING QT_NO_KEYWORDS)
target_link_libraries(notaro_qt_options INTERFACE notaro_options)
