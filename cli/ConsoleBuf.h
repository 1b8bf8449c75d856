// Stream buffers between the program's UTF-8 text and a console's UTF-16
// calls, which show text correctly whatever the console's code page. The
// calls themselves are given, so the conversion is portable and tested
// without a console.
#pragma once

#include <cstddef>
#include <functional>
#include <streambuf>
#include <string>
#include <string_view>

// Writes all of the text; false when the console refused it.
using WideWriter = std::function<bool(std::u16string_view text)>;
// Reads at most size units into buffer; how many were read, 0 at the end or
// on failure.
using WideReader = std::function<std::size_t(char16_t* buffer, std::size_t size)>;

// Takes UTF-8 and writes it as UTF-16. A sequence cut between two writes
// waits for its rest, so no character is ever split into replacement marks.
class Utf16OutBuf : public std::streambuf {
public:
    explicit Utf16OutBuf(WideWriter write);
    ~Utf16OutBuf() override;
    Utf16OutBuf(const Utf16OutBuf&) = delete;
    Utf16OutBuf& operator=(const Utf16OutBuf&) = delete;

protected:
    int_type overflow(int_type c) override;
    int sync() override;

private:
    bool writeOut(bool includingCut);

    WideWriter m_write;
    char m_buffer[4096];
};

// Reads UTF-16 and gives it as UTF-8. Ctrl+Z (U+001A), the console's
// end-of-input key, ends the text; what follows it is not read.
class Utf8InBuf : public std::streambuf {
public:
    explicit Utf8InBuf(WideReader read);
    Utf8InBuf(const Utf8InBuf&) = delete;
    Utf8InBuf& operator=(const Utf8InBuf&) = delete;

protected:
    int_type underflow() override;

private:
    bool readMore();

    WideReader m_read;
    std::string m_bytes;
    // The first half of a surrogate pair that ended the last read.
    std::u16string m_held;
    bool m_ended = false;
};
