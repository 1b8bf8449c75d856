#include "ChildProcess.h"

#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>

pid_t StartChild(const std::function<void()>& work)
{
    const pid_t child = fork();
    if (child == 0) {
        int status = 1;
        try {
            work();
            status = 0;
        } catch (...) {
        }
        // No destructor or exit handler of the test's: they belong to the parent.
        std::_Exit(status);
    }
    return child;
}

int WaitForChild(pid_t child)
{
    int status = 0;
    if (child < 0 || waitpid(child, &status, 0) != child)
        return -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

int RunInChild(const std::function<void()>& work) { return WaitForChild(StartChild(work)); }
