# The list kit and the program's two kinds of list over it.
add_library(console_lists
  list_drawing.cc
  list_geometry.cc
  list_keys.cc
  list_marks.cc
  list_navigation.cc
  list_window.cc
  pick_list.cc
)
target_link_libraries(console_lists PUBLIC console)
