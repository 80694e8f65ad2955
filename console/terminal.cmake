# Key decoding and the ncurses terminal backend.
set(CURSES_NEED_WIDE TRUE)
find_package(Curses REQUIRED)

add_library(console_terminal
  key_decoder.cpp
  terminal_backend.cpp
  terminal_capabilities.cpp
  terminal_output.cpp
  terminal_painter.cpp
  terminal_signals.cpp
)
target_link_libraries(console_terminal PUBLIC console dos PRIVATE ${CURSES_LIBRARIES})
target_include_directories(console_terminal PRIVATE ${CURSES_INCLUDE_DIRS})
