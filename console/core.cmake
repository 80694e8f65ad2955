# The screen model, the console over it, the backends that need no terminal,
# and the memory gauge.
add_library(console
  console.cpp
  screen.cpp
  scripted_backend.cpp
)
target_link_libraries(console PUBLIC dos)
