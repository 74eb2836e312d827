# Every build option of Ljudora, and the compiler flags they bring. A plain configure builds
# only what is shipped: the programs, the clip set and the desktop data. Tests, benchmarks,
# fuzzing and the sanitizers are turned on by the presets in CMakePresets.json.

option(LJUDORA_BUILD_TESTS "Build the tests (needs xvfb-run, desktop-file-validate, appstreamcli)"
       OFF)
option(LJUDORA_BUILD_BENCHMARKS "Build the benchmarks (needs Google Benchmark)" OFF)
option(LJUDORA_FUZZ "Instrument for libFuzzer and add its target fuzz_talkpass (needs clang)" OFF)
option(LJUDORA_SANITIZE "Build with AddressSanitizer, UndefinedBehaviorSanitizer and LeakSanitizer"
       OFF)
option(LJUDORA_TSAN "Build with ThreadSanitizer" OFF)
option(LJUDORA_WERROR "Treat warnings as errors" OFF)

if(LJUDORA_TSAN AND (LJUDORA_SANITIZE OR LJUDORA_FUZZ))
  message(FATAL_ERROR "LJUDORA_TSAN cannot be combined with AddressSanitizer builds")
endif()

add_compile_options(-Wall -Wextra -Wpedantic)
if(LJUDORA_WERROR)
  add_compile_options(-Werror)
endif()

if(LJUDORA_FUZZ)
  add_compile_options(-fsanitize=fuzzer-no-link,address,undefined -fno-omit-frame-pointer)
  add_link_options(-fsanitize=address,undefined)
elseif(LJUDORA_SANITIZE)
  add_compile_options(-fsanitize=address,undefined -fno-sanitize-recover=undefined
                      -fno-omit-frame-pointer)
  add_link_options(-fsanitize=address,undefined)
elseif(LJUDORA_TSAN)
  add_compile_options(-fsanitize=thread -fno-omit-frame-pointer)
  add_link_options(-fsanitize=thread)
endif()
