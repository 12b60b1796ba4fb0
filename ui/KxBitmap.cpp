/*
 * Keeps pictures either as raw BMP blocks or as decoded images and draws them through a wxDC.
 * CDIBitmap holds the info header and colour table together in m_header and the rows in m_pixels;
 * ReadDIB and CreateFromImage fill both, GetInfo decodes the header again at each call, and
 * drawing first turns the block into a wxImage with ToImage. The CKxGdiPlusBitmap classes decode
 * once at Load and draw from that image.
 */
#include "ui/KxBitmap.h"

#include "ui/KxResources.h"

#include <wx/bitmap.h>
#include <wx/dc.h>
#include <wx/file.h>
#include <wx/log.h>
#include <wx/mstream.h>

#include <cstring>

namespace {
// Put together byte by byte, so the result is little-endian on every machine and p needs no
// alignment: the bytes 0x42 0x4D give 0x4D42.
uint16_t Get16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | (p[1] << 8)); }
uint32_t Get32(const uint8_t* p)
{
    return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) | (static_cast<uint32_t>(p[2]) << 16) |
           (static_cast<uint32_t>(p[3]) << 24);
}
void Put16(uint8_t* p, uint16_t v)
{
    p[0] = static_cast<uint8_t>(v);
    p[1] = static_cast<uint8_t>(v >> 8);
}
void Put32(uint8_t* p, uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        p[i] = static_cast<uint8_t>(v >> (8 * i));
}

constexpr uint32_t kBiRgb = 0;
constexpr size_t kInfoSize = 40;
} // namespace

// ---------------------------------------------------------------------------
// CBmpPalette

CBmpPalette::CBmpPalette(const CDIBitmap* bitmap)
{
    const size_t tableEntries = bitmap->GetColorTableBytes() / 4;
    // The header's colour count can be larger than the table held, so it is cut to the stored
    // entries; a file read by ReadDIB holds 1024 / 4 = 256 of them.
    size_t count = bitmap->GetNumColors();
    if (count > tableEntries)
        count = tableEntries;
    std::vector<unsigned char> r(count), g(count), b(count);
    const uint8_t* table = bitmap->GetColorTablePtr();
    for (size_t i = 0; i < count; ++i)
    {
        // RGBQUAD: blue, green, red, reserved.
        b[i] = table[i * 4];
        g[i] = table[i * 4 + 1];
        r[i] = table[i * 4 + 2];
    }
    m_count = static_cast<int>(count);
    if (count > 0)
        Create(m_count, r.data(), g.data(), b.data());
}

// ---------------------------------------------------------------------------
// CDIBitmap

CDIBitmap::CDIBitmap() = default;
CDIBitmap::~CDIBitmap() = default;

KxBitmapInfoHeader CDIBitmap::GetInfo() const
{
    KxBitmapInfoHeader h;
    // Without a full header the fields stay 0, so an empty picture answers 0 for width, height and
    // depth.
    if (m_header.size() < kInfoSize)
        return h;
    const uint8_t* p = m_header.data();
    h.size = Get32(p);
    h.width = static_cast<int32_t>(Get32(p + 4));
    h.height = static_cast<int32_t>(Get32(p + 8));
    h.planes = Get16(p + 12);
    h.bitCount = Get16(p + 14);
    h.compression = Get32(p + 16);
    h.sizeImage = Get32(p + 20);
    h.xPelsPerMeter = static_cast<int32_t>(Get32(p + 24));
    h.yPelsPerMeter = static_cast<int32_t>(Get32(p + 28));
    h.clrUsed = Get32(p + 32);
    h.clrImportant = Get32(p + 36);
    return h;
}

int CDIBitmap::GetWidth() const { return GetInfo().width; }
int CDIBitmap::GetHeight() const { return GetInfo().height; }
int CDIBitmap::GetBitCount() const { return GetInfo().bitCount; }
unsigned CDIBitmap::GetNumColors() const { return NumColorEntries(GetInfo()); }

int CDIBitmap::GetColorTableSize() const
{
    switch (GetBitCount())
    {
    case 1: return 2;
    case 4: return 16;
    case 8: return 256;
    default: return 0;
    }
}

unsigned CDIBitmap::NumColorEntries(const KxBitmapInfoHeader& header)
{
    // A count given in the header wins over the depth; otherwise 8 bits give 1 << 8 = 256. Depths
    // from 32 up are handled apart, because shifting a 32-bit value by 32 or more is undefined.
    if (header.clrUsed != 0)
        return header.clrUsed;
    if (header.bitCount >= 32)
        return 0xFFFFFFFFu;
    return 1u << header.bitCount;
}

int CDIBitmap::RowBytes(int bitsPerPixel, int width) { return (bitsPerPixel * width + 7) / 8; }

// Rounds a row up to whole 32-bit units, as BMP rows are stored: 5 pixels of 24 bits are 120 bits,
// (120 + 31) / 32 = 4 units, so 16 bytes where RowBytes gives 15.
int CDIBitmap::PaddedRowBytes(int bitsPerPixel, int width) { return ((bitsPerPixel * width + 31) / 32) * 4; }

// Builds the palette from this object's own header and table, so m_header must be filled first.
// Above 8 bits the old palette is dropped and the answer is false.
bool CDIBitmap::MakePalette()
{
    ClearPalette();
    if (!m_header.empty() && GetBitCount() <= 8)
        m_palette = std::make_unique<CBmpPalette>(this);
    return m_palette != nullptr;
}

void CDIBitmap::ClearPalette() { m_palette.reset(); }

void CDIBitmap::Clear()
{
    m_header.clear();
    m_pixels.clear();
    ClearPalette();
}

bool CDIBitmap::CreateFromImage(const wxImage& image)
{
    // The old picture goes first, so an invalid image leaves this object empty and not unchanged.
    Clear();
    if (!image.IsOk())
        return false;
    const int w = image.GetWidth();
    const int h = image.GetHeight();
    const int row = PaddedRowBytes(24, w);
    m_pixels.assign(static_cast<size_t>(row) * h, 0);
    m_header.assign(kInfoSize, 0);
    uint8_t* p = m_header.data();
    Put32(p, kInfoSize);
    Put32(p + 4, static_cast<uint32_t>(w));
    Put32(p + 8, static_cast<uint32_t>(h));
    Put16(p + 12, 1);
    Put16(p + 14, 24);
    Put32(p + 16, kBiRgb);
    Put32(p + 20, static_cast<uint32_t>(row * h));
    const bool alpha = image.HasAlpha();
    for (int y = 0; y < h; ++y)
    {
        // Rows are stored bottom-up.
        uint8_t* dst = m_pixels.data() + static_cast<size_t>(h - 1 - y) * row;
        for (int x = 0; x < w; ++x)
        {
            int r = image.GetRed(x, y), g = image.GetGreen(x, y), b = image.GetBlue(x, y);
            if (alpha)
            {
                // Transparent parts become white, as a 24-bit picture has no alpha.
                const int a = image.GetAlpha(x, y);
                // Alpha weighs the colour against white: a red of 0 at alpha 128 becomes 255 * 127
                // / 255 = 127, and alpha 255 leaves it as it was.
                r = (r * a + 255 * (255 - a)) / 255;
                g = (g * a + 255 * (255 - a)) / 255;
                b = (b * a + 255 * (255 - a)) / 255;
            }
            // Pixels are stored blue, green, red. The padding at the row's end keeps the zeros
            // from assign.
            dst[x * 3] = static_cast<uint8_t>(b);
            dst[x * 3 + 1] = static_cast<uint8_t>(g);
            dst[x * 3 + 2] = static_cast<uint8_t>(r);
        }
    }
    MakePalette();
    m_padded = false;
    return true;
}

bool CDIBitmap::CreateFromBitmap(wxDC*, const wxBitmap& bitmap)
{
    if (!bitmap.IsOk())
    {
        Clear();
        return false;
    }
    return CreateFromImage(bitmap.ConvertToImage());
}

bool CDIBitmap::LoadFile(const wxString& path)
{
    wxLogNull quiet;
    wxFile file;
    // A file that is missing or cannot be opened returns before ReadDIB, so the picture held so
    // far survives; once ReadDIB starts, a failure leaves the object empty.
    if (!wxFile::Exists(path) || !file.Open(path, wxFile::read))
        return false;
    return ReadDIB(file);
}

bool CDIBitmap::ReadDIB(wxFile& file)
{
    Clear();
    // The pixel offset in the file header counts from the start of the BMP, which need not be the
    // start of the file, so that position is kept for the Seek below.
    const wxFileOffset start = file.Tell();
    uint8_t fileHeader[14];
    if (file.Read(fileHeader, sizeof fileHeader) != static_cast<ssize_t>(sizeof fileHeader) ||
        Get16(fileHeader) != 0x4D42)
        return false; // "Error:Unexpected file type, not a DIB"
    uint8_t info[kInfoSize];
    if (file.Read(info, sizeof info) != static_cast<ssize_t>(sizeof info) || Get32(info) != kInfoSize)
        return false; // "Error:OS2 PM BMP Format not supported"
    const uint32_t fileSize = Get32(fileHeader + 2);
    const uint32_t offBits = Get32(fileHeader + 10);

    // Header and pixels are gathered in local blocks and moved into the members only after the
    // last check, so a refused file never leaves a half-filled picture.
    std::vector<uint8_t> header(kInfoSize + 1024, 0);
    std::memcpy(header.data(), info, kInfoSize);
    // The 1024 bytes after the info header go into the colour table area,
    // whatever the bit count (a short file leaves the rest zero).
    const ssize_t tableRead = file.Read(header.data() + kInfoSize, 1024);
    if (tableRead < 0)
        return false;

    // A size that does not cover the pixel rows would make drawing read
    // beyond the block: such a file is refused.
    if (fileSize <= offBits)
        return false;
    // The check above keeps this unsigned subtraction from wrapping to a huge size.
    const size_t pixelBytes = fileSize - offBits;
    const int32_t width = static_cast<int32_t>(Get32(info + 4));
    const int32_t height = static_cast<int32_t>(Get32(info + 8));
    const uint16_t bits = Get16(info + 14);
    const uint32_t compression = Get32(info + 16);
    // A negative height is let through because it marks rows stored top-down, which ToImage
    // handles. Its lower limit also keeps std::abs away from the smallest int32_t, whose positive
    // value does not fit.
    if (width <= 0 || height == 0 || bits == 0 || width > 100000 || height > 100000 || height < -100000)
        return false;
    const uint64_t needed =
        static_cast<uint64_t>(PaddedRowBytes(bits, width)) * static_cast<uint64_t>(std::abs(height));
    // The size follows from the dimensions only for uncompressed rows. A compressed file may pass
    // and be held, but ToImage answers an invalid image for it, so nothing is drawn.
    if (compression == kBiRgb && pixelBytes < needed)
        return false;
    // The size comes from the file, so it is capped at 1 GiB before memory is allocated for it.
    if (pixelBytes > (1u << 30))
        return false;
    std::vector<uint8_t> pixels(pixelBytes);
    // The table read above asks for 1024 bytes whatever the real table size and may have run into
    // the pixels, so the position is set afresh.
    if (file.Seek(start + offBits) == wxInvalidOffset)
        return false;
    if (file.Read(pixels.data(), pixelBytes) != static_cast<ssize_t>(pixelBytes))
        return false;
    m_header = std::move(header);
    m_pixels = std::move(pixels);
    MakePalette();
    m_padded = true;
    return true;
}

bool CDIBitmap::LoadFromResource(int id)
{
    const wxString path = KxFindPictureFile(id);
    if (path.empty())
        return false;
    if (path.Lower().EndsWith(".bmp"))
    {
        // A BMP keeps its depth and colour table when it has 8 bits or fewer.
        CDIBitmap dib;
        // The first load goes into a throwaway object just to learn the depth. A deeper or
        // unreadable BMP falls through to wxImage below and ends up as 24-bit, like the other
        // formats.
        if (dib.LoadFile(path) && dib.GetBitCount() <= 8)
        {
            if (!LoadFile(path))
                return false;
            m_padded = false;
            return true;
        }
    }
    KxEnsureImageHandlers();
    wxImage image;
    {
        wxLogNull quiet;
        if (!image.LoadFile(path))
            return false;
    }
    return CreateFromImage(image);
}

wxImage CDIBitmap::ToImage() const
{
    if (m_header.empty() || m_pixels.empty())
        return wxImage();
    const KxBitmapInfoHeader h = GetInfo();
    if (h.compression != kBiRgb || h.width <= 0 || h.height == 0)
        return wxImage();
    const int w = h.width;
    const int rows = std::abs(h.height);
    const bool bottomUp = h.height > 0;
    const int bits = h.bitCount;
    const size_t stride = static_cast<size_t>(PaddedRowBytes(bits, w));
    // Guards the row pointers below: 10 by 4 pixels at 8 bits need a stride of 12 and so 48 bytes.
    if (m_pixels.size() < stride * rows)
        return wxImage();
    const uint8_t* table = GetColorTablePtr();
    const size_t tableEntries = GetColorTableBytes() / 4;
    wxImage image(w, rows);
    for (int y = 0; y < rows; ++y)
    {
        // Image rows run from the top, so with 4 rows stored bottom-up, y = 0 reads stored row 3.
        const uint8_t* src = m_pixels.data() + stride * static_cast<size_t>(bottomUp ? rows - 1 - y : y);
        for (int x = 0; x < w; ++x)
        {
            uint8_t r = 0, g = 0, b = 0;
            if (bits <= 8)
            {
                unsigned index = 0;
                // The leftmost pixel sits in the high bits: at 4 bits x = 5 is the low half of
                // byte 2, at 1 bit x = 10 is bit 5 of byte 1.
                if (bits == 8)
                    index = src[x];
                else if (bits == 4)
                    index = (src[x / 2] >> ((x % 2) ? 0 : 4)) & 0x0F;
                else if (bits == 1)
                    index = (src[x / 8] >> (7 - x % 8)) & 1;
                else
                    return wxImage();
                // An index beyond the stored table leaves the pixel black and avoids reading past
                // the block.
                if (index < tableEntries)
                {
                    b = table[index * 4];
                    g = table[index * 4 + 1];
                    r = table[index * 4 + 2];
                }
            }
            else if (bits == 16)
            {
                const uint16_t v = Get16(src + x * 2);
                // Five bits per colour, the top bit unused, are spread from 0..31 to 0..255: 16
                // becomes 16 * 255 / 31 = 131.
                r = static_cast<uint8_t>(((v >> 10) & 31) * 255 / 31);
                g = static_cast<uint8_t>(((v >> 5) & 31) * 255 / 31);
                b = static_cast<uint8_t>((v & 31) * 255 / 31);
            }
            else if (bits == 24 || bits == 32)
            {
                // The step is 3 or 4 bytes; the fourth byte of a 32-bit pixel is ignored, so the
                // image gets no alpha.
                const uint8_t* px = src + x * (bits / 8);
                b = px[0];
                g = px[1];
                r = px[2];
            }
            else
                return wxImage();
            image.SetRGB(x, y, r, g, b);
        }
    }
    return image;
}

int CDIBitmap::Draw(wxDC& dc, const KxRc& dest, const KxRc& source)
{
    if (m_header.empty())
        return 0;
    const wxImage image = ToImage();
    if (!image.IsOk())
        return 0;
    // Unscaled: the destination's size taken from the source position.
    wxRect part(source.left, source.top, dest.Width(), dest.Height());
    // The part is cut to the picture, as GetSubImage needs a rectangle inside it. The drawing
    // position moves along: with source.left = -5 the part starts at 0 and is drawn 5 to the right
    // of dest.left.
    part.Intersect(wxRect(0, 0, image.GetWidth(), image.GetHeight()));
    if (!part.IsEmpty())
        dc.DrawBitmap(wxBitmap(image.GetSubImage(part)), dest.left + (part.x - source.left),
                      dest.top + (part.y - source.top), false);
    // The full picture height is returned even when the cut part was smaller or empty.
    return std::abs(GetHeight());
}

void CDIBitmap::Stretch(wxDC& dc, int x, int y, int width, int height)
{
    if (m_header.empty() || width <= 0 || height <= 0)
        return;
    wxImage image = ToImage();
    if (!image.IsOk())
        return;
    // Scaling is skipped at equal size, which is how DrawAt gets an unscaled picture through this
    // method.
    if (image.GetWidth() != width || image.GetHeight() != height)
        image.Rescale(width, height, wxIMAGE_QUALITY_NORMAL);
    dc.DrawBitmap(wxBitmap(image), x, y, false);
}

void CDIBitmap::DrawAt(wxDC& dc, int x, int y) { Stretch(dc, x, y, GetWidth(), std::abs(GetHeight())); }

// ---------------------------------------------------------------------------
// CKxGdiPlusBitmap

CKxGdiPlusBitmap::CKxGdiPlusBitmap(const wxString& path) { Load(path); }

CKxGdiPlusBitmap::~CKxGdiPlusBitmap() { CKxGdiPlusBitmap::Empty(); }

void CKxGdiPlusBitmap::Empty() { m_bitmap.reset(); }

bool CKxGdiPlusBitmap::Load(const wxString& path)
{
    Empty();
    KxEnsureImageHandlers();
    // The image object is made before the file is tried, so after a failure GetBitmap is not null;
    // ask IsOk before using it.
    m_bitmap = std::make_unique<wxImage>();
    wxLogNull quiet;
    if (!wxFileExists(path))
        return false;
    return m_bitmap->LoadFile(path) && m_bitmap->IsOk();
}

void CKxGdiPlusBitmap::Draw(wxDC& dc, int x, int y) const
{
    if (IsOk())
        dc.DrawBitmap(wxBitmap(*m_bitmap), x, y, true);
}

CKxGdiPlusBitmapResource::CKxGdiPlusBitmapResource(int id, const wxString& type) { Load(id, type); }

CKxGdiPlusBitmapResource::~CKxGdiPlusBitmapResource() { Empty(); }

// Empty and Load are not virtual in the base class, so these versions, which also handle m_block,
// run only when called on the resource type itself.
void CKxGdiPlusBitmapResource::Empty()
{
    CKxGdiPlusBitmap::Empty();
    m_block.clear();
    // clear alone keeps the capacity; this asks for the memory back.
    m_block.shrink_to_fit();
}

bool CKxGdiPlusBitmapResource::Load(int id, const wxString&)
{
    Empty();
    std::vector<char> bytes;
    if (!KxReadPictureBytes(id, bytes) || bytes.empty())
        return false;
    KxEnsureImageHandlers();
    // The stream reads the bytes in place without owning them, so they may be moved into m_block
    // only after decoding. Image and block are set together, and a failed load leaves both empty.
    wxMemoryInputStream stream(bytes.data(), bytes.size());
    auto image = std::make_unique<wxImage>();
    {
        wxLogNull quiet;
        if (!image->LoadFile(stream, wxBITMAP_TYPE_ANY) || !image->IsOk())
            return false;
    }
    m_bitmap = std::move(image);
    m_block = std::move(bytes);
    return true;
}
