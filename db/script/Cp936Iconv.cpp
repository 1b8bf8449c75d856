// Code page 936 through glibc's iconv ("CP936", which maps 0x80 to the euro
// sign as Windows does). The whole text goes through iconv in one call; only
// a byte that starts no character costs a call of its own.
#include "Cp936.h"

#include <iconv.h>

#include <cerrno>
#include <system_error>

// iconv writes "UTF-16LE" bytes straight into char16_t storage.
static_assert(__BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__,
              "UTF-16LE bytes are read as char16_t: a little-endian host is assumed");

namespace {

const size_t kFailed = static_cast<size_t>(-1);

class Converter {
public:
    Converter(const char* to, const char* from) : m_cd(iconv_open(to, from))
    {
        if (m_cd == reinterpret_cast<iconv_t>(-1))
            throw std::system_error(errno, std::generic_category(), "iconv_open CP936");
    }
    ~Converter() { iconv_close(m_cd); }
    Converter(const Converter&) = delete;
    Converter& operator=(const Converter&) = delete;

    // Converts as much as fits; returns iconv's result, errno tells why it stopped.
    size_t run(const char*& in, size_t& inLeft, char*& out, size_t& outLeft)
    {
        char* src = const_cast<char*>(in);  // glibc's iconv never writes the input
        const size_t result = iconv(m_cd, &src, &inLeft, &out, &outLeft);
        in = src;
        return result;
    }

private:
    iconv_t m_cd;
};

// Room for `units` more code units after the first `used` ones.
void reserveUnits(std::u16string& out, size_t used, size_t units)
{
    if (out.size() - used < units)
        out.resize(used + units + out.size() / 2);
}

}  // namespace

std::u16string DecodeCp936(std::string_view bytes)
{
    Converter cd("UTF-16LE", "CP936");
    // Every byte gives at most one code unit (CP936 has no characters beyond
    // the BMP), so one allocation normally does.
    std::u16string out(bytes.size(), u'\0');
    size_t used = 0;
    const char* in = bytes.data();
    size_t inLeft = bytes.size();
    while (inLeft > 0) {
        char* dst = reinterpret_cast<char*>(out.data() + used);
        size_t outLeft = (out.size() - used) * sizeof(char16_t);
        const size_t result = cd.run(in, inLeft, dst, outLeft);
        const int error = errno;
        used = static_cast<size_t>(reinterpret_cast<char16_t*>(dst) - out.data());
        if (result != kFailed)
            break;
        if (error == E2BIG) {
            reserveUnits(out, used, inLeft + 1);
            continue;
        }
        // EILSEQ (not a character) or EINVAL (cut off at the end): the first
        // byte becomes U+FFFD and the next byte starts afresh.
        reserveUnits(out, used, 1);
        out[used++] = u'\xFFFD';
        ++in;
        --inLeft;
    }
    out.resize(used);
    return out;
}

std::optional<std::string> EncodeCp936(std::u16string_view text)
{
    Converter cd("CP936", "UTF-16LE");
    // At most two bytes per code unit.
    std::string out(text.size() * 2, '\0');
    size_t used = 0;
    const char* in = reinterpret_cast<const char*>(text.data());
    size_t inLeft = text.size() * sizeof(char16_t);
    while (inLeft > 0) {
        char* dst = out.data() + used;
        size_t outLeft = out.size() - used;
        const size_t result = cd.run(in, inLeft, dst, outLeft);
        const int error = errno;
        used = static_cast<size_t>(dst - out.data());
        if (result != kFailed)
            break;
        if (error != E2BIG)
            return std::nullopt;  // no CP936 form, or an unpaired surrogate
        out.resize(out.size() + inLeft + 16);
    }
    out.resize(used);
    return out;
}
