// Reads a fuzz input as a sequence of small choices. Past the end every read
// gives zero, so any input, even the empty one, makes a complete case.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

class FuzzInput {
public:
    FuzzInput(const std::uint8_t* data, std::size_t size) : m_data(data), m_size(size) {}

    bool done() const { return m_pos >= m_size; }
    std::uint8_t byte() { return done() ? 0 : m_data[m_pos++]; }
    // A choice among n (n > 0).
    unsigned below(unsigned n) { return byte() % n; }
    // Up to `max` raw bytes, the count read first.
    std::string bytes(std::size_t max)
    {
        std::string out;
        for (std::size_t n = below(static_cast<unsigned>(max + 1)); n > 0 && !done(); --n)
            out += static_cast<char>(byte());
        return out;
    }

private:
    const std::uint8_t* m_data;
    std::size_t m_size;
    std::size_t m_pos = 0;
};
