# Cross compiling the Windows program for x86_64, as the 32-bit product is
# built (cmake/mingw-w64.cmake). This build runs where 32-bit programs
# cannot, and keeps the code honest about pointer sizes.
set(CMAKE_SYSTEM_PROCESSOR x86_64)
include(${CMAKE_CURRENT_LIST_DIR}/mingw-w64.cmake)
