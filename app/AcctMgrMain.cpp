// Process entry of the Windows program. The application object, its
// single-instance rule and the main window come with the application shell;
// until then the program starts and ends without showing anything.
#include <windows.h>

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR, int)
{
    return 0;
}
