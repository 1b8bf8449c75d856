/*
 * Turns a 32 bpp picture into rectangles covering its non-key pixels. Each row is reduced to
 * sorted horizontal spans, which are compared with those of the open band. Equal spans stretch
 * that band's rectangles downwards; different ones start a new band.
 */
#include "OpaqueRuns.h"

#include <cstring>
#include <utility>

namespace {

constexpr uint32_t kRgbMask = 0x00FFFFFFu;

using Spans = std::vector<std::pair<int32_t, int32_t>>;

// End positions are exclusive: with key K, the row K A A K B gives (1,3) and (4,5). An all-key row
// gives no spans.
void RowSpans(const uint32_t* row, int width, uint32_t key, Spans& spans)
{
    spans.clear();
    int x = 0;
    while (x < width) {
        while (x < width && (row[x] & kRgbMask) == key)
            ++x;
        if (x == width)
            break;
        int start = x;
        while (x < width && (row[x] & kRgbMask) != key)
            ++x;
        spans.emplace_back(start, x);
    }
}

}  // namespace

void FindOpaqueRuns(const uint32_t* pixels, int width, int height, uint32_t keyPixel,
                    std::vector<RunRect>& out)
{
    out.clear();
    if (!pixels || width <= 0 || height <= 0)
        return;
    const uint32_t key = keyPixel & kRgbMask;
    const size_t rowBytes = static_cast<size_t>(width) * sizeof(uint32_t);
    Spans band, row;
    size_t bandFirst = 0;  // the current band's first rectangle in out
    for (int y = 0; y < height; ++y) {
        const uint32_t* line = pixels + static_cast<size_t>(y) * static_cast<size_t>(width);
        // A stretched background repeats whole rows: the same bytes need no scan.
        bool sameBytes = y > 0 && std::memcmp(line, line - width, rowBytes) == 0;
        if (!sameBytes)
            RowSpans(line, width, key, row);
        // With sameBytes, row may be stale, but band still describes this line.
        if (y > 0 && (sameBytes || row == band)) {
            for (size_t i = bandFirst; i < out.size(); ++i)
                out[i].bottom = y + 1;
            continue;
        }
        // The old band's storage is reused, as RowSpans clears row before refilling it.
        band.swap(row);
        bandFirst = out.size();
        for (const auto& span : band)
            out.push_back({span.first, y, span.second, y + 1});
    }
}
