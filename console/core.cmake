# The screen model, the console over it, the backends that need no terminal,
# the memory gauge and the memory for large tables of texts.
add_library(console
  console.cc
  console_stop_output.cc
  cp437.cc
  huge_page_memory.cc
  memory_gauge.cc
  screen.cc
  scripted_backend.cc
  stream_backend.cc
)
target_link_libraries(console PUBLIC dos)
