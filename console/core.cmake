# The screen model, the console over it, the backends that need no terminal,
# and the memory gauge.
add_library(console
  console.cc
  console_stop_output.cc
  cp437.cc
  memory_gauge.cc
  screen.cc
  scripted_backend.cc
  stream_backend.cc
)
target_link_libraries(console PUBLIC dos)
