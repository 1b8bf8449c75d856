/*
 * Re-encodes the program's output: Utf16OutBuf turns the UTF-8 into UTF-16, and the function given
 * to it in Cp936Stream encodes that and passes it to the target buffer.
 */
#include "Cp936Output.h"

#include "Cp936.h"

#include <algorithm>

bool TakeCp936Option(std::vector<std::u16string>& args)
{
    const auto end = std::remove(args.begin(), args.end(), u"--cp936");
    const bool found = end != args.end();
    args.erase(end, args.end());
    return found;
}

std::string EncodeCp936Lossy(std::u16string_view text)
{
    if (std::optional<std::string> whole = EncodeCp936(text))
        return *whole;
    // Character by character only when something is missing.
    std::string out;
    for (std::size_t i = 0; i < text.size();) {
        // A surrogate pair is tried as one unit, so a character that cannot be encoded gives one
        // '?' and not two.
        const bool pair = i + 1 < text.size() && text[i] >= 0xD800 && text[i] <= 0xDBFF &&
                          text[i + 1] >= 0xDC00 && text[i + 1] <= 0xDFFF;
        const std::size_t n = pair ? 2 : 1;
        std::optional<std::string> one = EncodeCp936(text.substr(i, n));
        out += one ? *one : std::string("?");
        i += n;
    }
    return out;
}

Cp936Stream::Cp936Stream(std::streambuf* target)
    : m_buf([target](std::u16string_view text) {
          const std::string bytes = EncodeCp936Lossy(text);
          const auto size = static_cast<std::streamsize>(bytes.size());
          // Syncing the target each time lets its failure reach the stream. The target must
          // outlive this object, whose buffer still writes when destroyed.
          return target->sputn(bytes.data(), size) == size && target->pubsync() == 0;
      })
{
}
