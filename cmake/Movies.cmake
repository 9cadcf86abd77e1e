# lirra_compile_movie(OUTPUT SOURCE [option...]) runs cuec. The source may include any file below its folder.
function(lirra_compile_movie output source)
  get_filename_component(source ${source} ABSOLUTE)
  get_filename_component(folder ${source} DIRECTORY)
  file(GLOB_RECURSE scripts CONFIGURE_DEPENDS ${folder}/*.cue)
  add_custom_command(OUTPUT ${output} COMMAND cuec ${source} -o ${output} ${ARGN} DEPENDS cuec ${scripts} VERBATIM)
endfunction()

# lirra_embed_movie(TARGET NAME SOURCE) links the compressed movie of SOURCE into TARGET, where
# `std::span<const uint8_t> lirra::NAME()` gives it.
function(lirra_embed_movie target name source)
  set(generated ${CMAKE_CURRENT_BINARY_DIR}/${name}.cpp)
  lirra_compile_movie(${generated} ${source} --compress --embed ${name})
  target_sources(${target} PRIVATE ${generated})
endfunction()
