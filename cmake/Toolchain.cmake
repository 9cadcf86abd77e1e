set(CMAKE_CXX_STANDARD 20)
set(CMAKE_CXX_STANDARD_REQUIRED ON)
set(CMAKE_CXX_EXTENSIONS OFF)
set(CMAKE_POSITION_INDEPENDENT_CODE ON)
set(CMAKE_CXX_VISIBILITY_PRESET hidden)
set(CMAKE_RUNTIME_OUTPUT_DIRECTORY ${PROJECT_BINARY_DIR})

if(NOT CMAKE_BUILD_TYPE)
  set(CMAKE_BUILD_TYPE Release)
endif()

# Movies depend on wrapping integers and on each floating-point operation being rounded by itself.
add_compile_options(-fwrapv -ffp-contract=off -fno-math-errno)
add_compile_options(-Wall -Wextra -Wno-missing-field-initializers -ffile-prefix-map=${PROJECT_SOURCE_DIR}/=)

if(LIRRA_SANITIZERS)
  add_compile_options(-fsanitize=${LIRRA_SANITIZERS} -fno-sanitize-recover=all -fno-omit-frame-pointer)
  # Objects that die in one sweep release their counts on one another, in whatever order they are destroyed.
  add_compile_options(-fno-sanitize=vptr)
  add_link_options(-fsanitize=${LIRRA_SANITIZERS})
endif()
if(LIRRA_LIBFUZZER)
  add_compile_options(-fsanitize=fuzzer-no-link)
endif()

find_program(CCACHE_PROGRAM ccache)
if(CCACHE_PROGRAM)
  set(CMAKE_CXX_COMPILER_LAUNCHER ${CCACHE_PROGRAM})
endif()

find_program(MOLD_PROGRAM mold)
if(MOLD_PROGRAM)
  add_link_options(-fuse-ld=mold)
endif()
