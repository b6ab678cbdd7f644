if(KORVANE_SANITIZE AND KORVANE_TSAN)
  message(FATAL_ERROR "KORVANE_SANITIZE and KORVANE_TSAN cannot be built together")
endif()
if(KORVANE_SANITIZE)
  add_compile_options(-fsanitize=address,undefined -fno-omit-frame-pointer
                      -fno-sanitize-recover=undefined)
  add_link_options(-fsanitize=address,undefined)
endif()

# ThreadSanitizer watches the threads of the streamed parse, the background
# writer of the sinks and the window's workers for data races.
if(KORVANE_TSAN)
  add_compile_options(-fsanitize=thread -fno-omit-frame-pointer)
  add_link_options(-fsanitize=thread)
endif()

# Fuzzing instruments every library for coverage; the fuzz targets add the
# libFuzzer main themselves.
if(KORVANE_FUZZ)
  add_compile_options(-fsanitize=fuzzer-no-link,address,undefined -fno-omit-frame-pointer)
  add_link_options(-fsanitize=address,undefined)
endif()
