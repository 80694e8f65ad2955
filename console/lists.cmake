# The list kit and the program's two kinds of list over it.
add_library(console_lists
  list_drawing.cpp
  list_geometry.cpp
  list_keys.cpp
  list_marks.cpp
  list_navigation.cpp
  list_window.cpp
  pick_list.cpp
)
target_link_libraries(console_lists PUBLIC console)
