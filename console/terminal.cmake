# Key decoding and the ncurses terminal backend.
set(CURSES_NEED_WIDE TRUE)
find_package(Curses REQUIRED)

add_library(console_terminal
  key_decoder.cc
  terminal_backend.cc
  terminal_capabilities.cc
  terminal_output.cc
  terminal_painter.cc
  terminal_signals.cc
)
target_link_libraries(console_terminal PUBLIC console dos PRIVATE ${CURSES_LIBRARIES})
target_include_directories(console_terminal PRIVATE ${CURSES_INCLUDE_DIRS})
