# Cross compiling the Windows program: 32-bit (cmake/mingw-w64.cmake).
set(CMAKE_SYSTEM_PROCESSOR i686)
include(${CMAKE_CURRENT_LIST_DIR}/mingw-w64.cmake)
