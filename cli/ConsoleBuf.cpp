/*
 * Converts between UTF-8 bytes and UTF-16 units at the edge of a stream, in both directions. On
 * output, bytes gather in m_buffer until it fills or is synced; writeOut then converts the
 * complete sequences and moves a cut one to the front. On input, underflow calls readMore until it
 * yields bytes or the text ends.
 */
#include "ConsoleBuf.h"

#include "Utf8.h"

#include <algorithm>
#include <cstring>

namespace {

bool isContinuation(char c)
{
    return (static_cast<unsigned char>(c) & 0xC0) == 0x80;
}

// How many bytes the sequence starting with this lead byte claims; 1 for
// bytes that cannot start one (they become a replacement mark).
std::size_t claimedLength(char lead)
{
    const auto b = static_cast<unsigned char>(lead);
    if (b >= 0xC2 && b <= 0xDF)
        return 2;
    if (b >= 0xE0 && b <= 0xEF)
        return 3;
    if (b >= 0xF0 && b <= 0xF4)
        return 4;
    return 1;
}

// The length of bytes without a last sequence that still lacks bytes.
std::size_t completeLength(std::string_view bytes)
{
    const std::size_t lookBack = std::min<std::size_t>(bytes.size(), 3);
    for (std::size_t back = 1; back <= lookBack; ++back) {
        const std::size_t start = bytes.size() - back;
        // Bytes E4 BD at the end: the second step back finds E4, which claims 3 but has 2, so both
        // wait. With A0 after them, 3 is not above 3 and everything goes out.
        if (!isContinuation(bytes[start]))
            return claimedLength(bytes[start]) > back ? start : bytes.size();
    }
    return bytes.size();
}

bool isHighSurrogate(char16_t c)
{
    return c >= 0xD800 && c <= 0xDBFF;
}

}  // namespace

Utf16OutBuf::Utf16OutBuf(WideWriter write) : m_write(std::move(write))
{
    setp(m_buffer, m_buffer + sizeof m_buffer);
}

Utf16OutBuf::~Utf16OutBuf()
{
    // A sequence still cut at the end will get no rest: it shows as a mark.
    writeOut(true);
}

bool Utf16OutBuf::writeOut(bool includingCut)
{
    const std::string_view pending(pbase(), static_cast<std::size_t>(pptr() - pbase()));
    const std::size_t complete = includingCut ? pending.size() : completeLength(pending);
    const bool written = complete == 0 || m_write(FromUtf8(pending.substr(0, complete)));
    const std::size_t cut = pending.size() - complete;
    // The ranges may overlap, hence memmove. Converted bytes leave the buffer even if the write
    // failed, so they are not tried again.
    std::memmove(m_buffer, pending.data() + complete, cut);
    setp(m_buffer, m_buffer + sizeof m_buffer);
    pbump(static_cast<int>(cut));
    return written;
}

Utf16OutBuf::int_type Utf16OutBuf::overflow(int_type c)
{
    if (!writeOut(false))
        return traits_type::eof();
    // At most three cut bytes remain in the buffer, so sputc has room and does not come back here.
    if (!traits_type::eq_int_type(c, traits_type::eof()))
        sputc(traits_type::to_char_type(c));
    return traits_type::not_eof(c);
}

int Utf16OutBuf::sync()
{
    return writeOut(false) ? 0 : -1;
}

Utf8InBuf::Utf8InBuf(WideReader read) : m_read(std::move(read)) {}

bool Utf8InBuf::readMore()
{
    char16_t chunk[2048];
    const std::size_t got = m_read(chunk, sizeof chunk / sizeof chunk[0]);
    std::u16string text = std::move(m_held);
    m_held.clear();
    char16_t* end = std::find(chunk, chunk + got, u'\x1A');
    text.append(chunk, end);
    m_ended = got == 0 || end != chunk + got;
    // Half a pair cannot be converted, so it waits for the next read; at the end no partner can
    // come and it is converted as it stands.
    if (!m_ended && !text.empty() && isHighSurrogate(text.back())) {
        m_held = text.back();
        text.pop_back();
    }
    m_bytes = ToUtf8(text);
    return !m_bytes.empty();
}

Utf8InBuf::int_type Utf8InBuf::underflow()
{
    if (gptr() == egptr()) {
        bool any = false;
        // A read of just a high surrogate yields no bytes yet is not the end, so one empty result
        // must not report eof.
        while (!any && !m_ended)
            any = readMore();
        if (!any)
            return traits_type::eof();
        // These pointers go into m_bytes, which readMore may therefore replace only once all of it
        // is consumed.
        setg(m_bytes.data(), m_bytes.data(), m_bytes.data() + m_bytes.size());
    }
    return traits_type::to_int_type(*gptr());
}
