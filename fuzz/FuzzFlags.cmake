# Compiler flags of the fuzz build, set before any target is defined so that every source of the
# platform core and the engine is instrumented, not only the targets' own files.
if(NOT CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
  message(FATAL_ERROR "KORVANE_FUZZ needs clang (libFuzzer); configure with -DCMAKE_CXX_COMPILER=clang++")
endif()
# Coverage for libFuzzer, memory errors, undefined behaviour. -fno-sanitize-recover makes every
# UndefinedBehaviorSanitizer report end the run, so the fuzzer counts it as a crash instead of
# printing it and going on.
add_compile_options(-fsanitize=fuzzer-no-link,address,undefined -fno-sanitize-recover=all
                    -fno-omit-frame-pointer)
# A finding's stack needs files and lines, not the full debug information of the build type's -g
# (the later option wins), which would cost a good part of the build.
add_compile_options(-gline-tables-only)
add_link_options(-fsanitize=address,undefined)
