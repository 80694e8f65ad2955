# The screen model, the console over it, the backends that need no terminal,
# and the memory gauge.
add_library(console
  console.cpp
  console_stop_output.cpp
  cp437.cpp
  memory_gauge.cpp
  screen.cpp
  scripted_backend.cpp
  stream_backend.cpp
)
target_link_libraries(console PUBLIC dos)
