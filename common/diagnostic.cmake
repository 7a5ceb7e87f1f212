# The diagnostic type as a target of its own, a header alone: the picture
# tool (content/art) uses it and can be built without the rest of the core.
include_guard(GLOBAL)
add_library(vzdiagnostic INTERFACE)
target_include_directories(vzdiagnostic INTERFACE "${CMAKE_CURRENT_LIST_DIR}")
target_link_libraries(vzdiagnostic INTERFACE Qt6::Core)
