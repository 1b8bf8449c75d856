#include "HollinWTS.h"

#include "DibPixels.h"
#include "NineGrid.h"

#include <algorithm>

static_assert(sizeof(RunRect) == sizeof(RECT), "runs are copied as region rectangles");
static_assert(sizeof(RGNDATAHEADER) % sizeof(RECT) == 0, "the region header is whole rectangles");

CString CHollinWTS::GetWorkPath(int)
{
    std::vector<wchar_t> buffer(MAX_PATH);
    DWORD length = 0;
    for (;;) {
        length = GetModuleFileNameW(nullptr, buffer.data(), static_cast<DWORD>(buffer.size()));
        if (length == 0)
            return CString();
        if (length < buffer.size())
            break;
        buffer.resize(buffer.size() * 2);  // truncated: a long path
    }
    CString path(buffer.data(), length);
    size_t cut = path.find_last_of(L"\\/");
    return cut == CString::npos ? CString() : path.substr(0, cut);
}

HBITMAP CHollinWTS::LoadImageFile(const wchar_t* path)
{
    if (!path || !*path)
        return nullptr;
    return static_cast<HBITMAP>(
        LoadImageW(nullptr, path, IMAGE_BITMAP, 0, 0, LR_LOADFROMFILE | LR_CREATEDIBSECTION));
}

int CHollinWTS::Draw9grid(HBITMAP image, HDC dc, CRect destination, CRect margins, int)
{
    BITMAP info{};
    if (!image || !dc || !GetObjectW(image, sizeof info, &info))
        return 0;
    // Read before the image is selected: GetDIBits wants it free.
    const bool haveImagePixels = ReadBitmapPixels(dc, image, info.bmWidth, info.bmHeight, m_vecImagePixels);
    CMemoryDC source(dc);
    if (!source.m_hDC)
        return 0;
    CSelectObject selected(source.m_hDC, image);
    if (GetCurrentObject(source.m_hDC, OBJ_BITMAP) != image)
        return 0;  // held by another DC
    int oldMode = SetStretchBltMode(dc, COLORONCOLOR);
    int drawn = 0;
    const GridBox dest{destination.left, destination.top, destination.right, destination.bottom};
    const GridBox borders{margins.left, margins.top, margins.right, margins.bottom};
    for (const GridPart& part : NineGridParts(info.bmWidth, info.bmHeight, dest, borders)) {
        const GridBox& s = part.source;
        const GridBox& d = part.destination;
        uint32_t pixel = 0;
        if (haveImagePixels && UniformBox(m_vecImagePixels.data(), info.bmWidth, s, pixel)) {
            // One colour stretched is that colour: fill it (a plain body
            // would otherwise cost most of the paint of a large window).
            CBrush brush(CreateSolidBrush(FromDibPixel(pixel)));
            RECT rc{d.left, d.top, d.right, d.bottom};
            if (brush && FillRect(dc, &rc, brush.GetSafeHandle()))
                ++drawn;
            continue;
        }
        if (StretchBlt(dc, d.left, d.top, d.Width(), d.Height(), source.m_hDC, s.left, s.top, s.Width(),
                       s.Height(), SRCCOPY))
            ++drawn;
    }
    SetStretchBltMode(dc, oldMode);
    return drawn;
}

void CHollinWTS::ChangeWindowRgn(HWND window, CDC* picture, COLORREF key, int)
{
    int width = 0, height = 0;
    if (!window || !picture || !ReadPicture(picture->m_hDC, width, height))
        return;
    FindOpaqueRuns(m_vecPixels.data(), width, height, DibPixelFromColorRef(key), m_vecRuns);

    // The picture is the client area; the region is in window coordinates.
    POINT client{0, 0};
    ClientToScreen(window, &client);
    RECT frame{};
    GetWindowRect(window, &frame);
    const POINT offset{client.x - frame.left, client.y - frame.top};
    // Most paints repeat the last picture: setting the same region again
    // costs a frame change (milliseconds under Wine) for nothing.
    if (window == m_hRegionWindow && offset.x == m_ptRegionOffset.x && offset.y == m_ptRegionOffset.y &&
        m_vecRuns == m_vecRegionRuns)
        return;
    HRGN region = RegionFromRuns(offset);
    if (!region)
        return;
    if (!SetWindowRgn(window, region, FALSE)) {
        DeleteObject(region);
        return;
    }
    m_hRegionWindow = window;
    m_ptRegionOffset = offset;
    m_vecRegionRuns = m_vecRuns;
}

bool CHollinWTS::ReadPicture(HDC dc, int& width, int& height)
{
    auto bitmap = dc ? static_cast<HBITMAP>(GetCurrentObject(dc, OBJ_BITMAP)) : nullptr;
    BITMAP info{};
    if (!bitmap || !GetObjectW(bitmap, sizeof info, &info) || info.bmWidth <= 0 || info.bmHeight <= 0)
        return false;
    width = info.bmWidth;
    height = info.bmHeight;
    return ReadBitmapPixels(dc, bitmap, width, height, m_vecPixels);
}

// Wine's ExtCreateRegion adds rectangles one union at a time, which grows
// with the square of their number; a picture with thousands of runs is
// therefore built in chunks that are then joined pairwise.
HRGN CHollinWTS::RegionFromRuns(POINT offset)
{
    const size_t total = m_vecRuns.size();
    std::vector<HRGN> parts;
    for (size_t first = 0; first == 0 || first < total; first += kRectsPerChunk) {
        HRGN part = ChunkRegion(first, std::min(kRectsPerChunk, total - first), offset);
        if (!part)
            return DeleteRegions(parts);
        parts.push_back(part);
    }
    // Neighbours first, then neighbouring pairs, and so on: each rectangle
    // takes part in a logarithmic number of unions.
    for (size_t step = 1; step < parts.size(); step *= 2) {
        for (size_t i = 0; i + step < parts.size(); i += 2 * step) {
            int joined = CombineRgn(parts[i], parts[i], parts[i + step], RGN_OR);
            DeleteObject(parts[i + step]);
            parts[i + step] = nullptr;
            if (joined == ERROR)
                return DeleteRegions(parts);
        }
    }
    return parts.front();
}

HRGN CHollinWTS::ChunkRegion(size_t first, size_t count, POINT offset)
{
    const size_t headerRects = sizeof(RGNDATAHEADER) / sizeof(RECT);
    m_vecRegionData.resize(headerRects + count);
    auto* data = reinterpret_cast<RGNDATA*>(m_vecRegionData.data());
    RECT* rects = m_vecRegionData.data() + headerRects;
    RECT bound{0, 0, 0, 0};
    for (size_t i = 0; i < count; ++i) {
        const RunRect& run = m_vecRuns[first + i];
        RECT& rc = rects[i];
        rc = {run.left + offset.x, run.top + offset.y, run.right + offset.x, run.bottom + offset.y};
        if (i == 0) {
            bound = rc;
            continue;
        }
        bound.left = std::min(bound.left, rc.left);
        bound.right = std::max(bound.right, rc.right);
        bound.bottom = rc.bottom;  // sorted by top: the last band is the lowest
    }
    RGNDATAHEADER& header = data->rdh;
    header.dwSize = sizeof(RGNDATAHEADER);
    header.iType = RDH_RECTANGLES;
    header.nCount = static_cast<DWORD>(count);
    header.nRgnSize = static_cast<DWORD>(count * sizeof(RECT));
    header.rcBound = bound;
    return ExtCreateRegion(nullptr, static_cast<DWORD>(m_vecRegionData.size() * sizeof(RECT)), data);
}

HRGN CHollinWTS::DeleteRegions(std::vector<HRGN>& regions)
{
    for (HRGN region : regions)
        if (region)
            DeleteObject(region);
    regions.clear();
    return nullptr;
}
