/*
 * Finds the two policy calls in kernel32 at run time and clears a single flag bit through them, so
 * the program still starts on a system that lacks them.
 */
#include "CallbackExceptions.h"

namespace {

template <class Fn>
Fn Lookup(HMODULE module, const char* name)
{
    FARPROC proc = module ? GetProcAddress(module, name) : nullptr;
    // The step through void (*)() keeps compilers from warning about a cast between unrelated
    // function types.
    return proc ? reinterpret_cast<Fn>(reinterpret_cast<void (*)()>(proc)) : nullptr;
}

}  // namespace

bool TurnOffCallbackFilter(const ExceptionPolicyCalls& calls)
{
    if (!calls.get || !calls.set)
        return false;
    DWORD flags = 0;
    if (!calls.get(&flags))
        return false;
    return calls.set(WithoutCallbackFilter(flags)) != FALSE;
}

ExceptionPolicyCalls SystemExceptionPolicy()
{
    // Kernel32 is in every process; its handle is only borrowed.
    HMODULE kernel32 = GetModuleHandleW(L"kernel32.dll");
    ExceptionPolicyCalls calls;
    calls.get = Lookup<GetExceptionPolicyFn>(kernel32, "GetProcessUserModeExceptionPolicy");
    calls.set = Lookup<SetExceptionPolicyFn>(kernel32, "SetProcessUserModeExceptionPolicy");
    return calls;
}
