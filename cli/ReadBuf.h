// Standard input as a stream buffer over the platform's read call, which
// tells a read that failed from the end of the input: the C runtime's
// stream takes both for the end, so an unreadable input would pass for an
// empty script.
#pragma once

#include <cstddef>
#include <functional>
#include <streambuf>
#include <vector>

// Reads at most size bytes into buffer: how many were read, 0 at the end,
// a negative number when the read failed.
using ByteReader = std::function<std::ptrdiff_t(char* buffer, std::size_t size)>;

// A failed read throws from the buffer, so that the istream reading it
// becomes bad() (it catches what its buffer throws).
class ReadBuf : public std::streambuf {
public:
    explicit ReadBuf(ByteReader read);
    ReadBuf(const ReadBuf&) = delete;
    ReadBuf& operator=(const ReadBuf&) = delete;

protected:
    int_type underflow() override;

private:
    ByteReader m_read;
    std::vector<char> m_buffer;
};
