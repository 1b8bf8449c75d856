/*
 * Refills one 64 KiB buffer from the reader each time the stream has used it up.
 */
#include "ReadBuf.h"

#include <ios>

ReadBuf::ReadBuf(ByteReader read) : m_read(std::move(read)), m_buffer(std::size_t(1) << 16) {}

ReadBuf::int_type ReadBuf::underflow()
{
    if (gptr() == egptr()) {
        const std::ptrdiff_t got = m_read(m_buffer.data(), m_buffer.size());
        if (got < 0)
            throw std::ios_base::failure("standard input cannot be read");
        if (got == 0)
            return traits_type::eof();
        // After a 10-byte read only those 10 bytes are readable, never older leftovers.
        setg(m_buffer.data(), m_buffer.data(), m_buffer.data() + got);
    }
    return traits_type::to_int_type(*gptr());
}
