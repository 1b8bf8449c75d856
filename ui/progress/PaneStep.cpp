#include "PaneStep.h"

size_t PaneStepLength(std::u16string_view text, size_t limit)
{
    if (text.size() <= limit)
        return text.size();
    const size_t lineEnd = text.rfind(u'\n', limit - 1);
    if (lineEnd != std::u16string_view::npos)
        return lineEnd + 1;
    size_t n = limit;
    if (n > 0 && text[n - 1] >= 0xD800 && text[n - 1] <= 0xDBFF)
        --n;  // keep the pair together
    return n;
}
