/*
 * Builds small BMP files byte by byte in a temporary folder and checks what CDIBitmap reads,
 * converts and draws; the last case loads PNG pictures by number and by path. MakeBmp lays out
 * headers, colour table and pixel rows, and Write saves the bytes, behind filler if asked. Rows
 * are stored bottom-up, so the last colour handed to MakeBmp becomes the top row of the image
 * ToImage returns, and expected coordinates run against the order of the colours.
 */
#include "support/TempDir.h"
#include "ui/KxBitmap.h"
#include "ui/KxResources.h"

#include <gtest/gtest.h>
#include <wx/bitmap.h>
#include <wx/dcmemory.h>
#include <wx/file.h>
#include <wx/filename.h>

#include <cstdint>
#include <fstream>
#include <vector>

namespace {
void Put16(std::vector<uint8_t>& v, uint16_t x)
{
    // Low byte first, the order BMP headers use: 0x0102 is stored as 02 01.
    v.push_back(x & 0xFF);
    v.push_back(x >> 8);
}
void Put32(std::vector<uint8_t>& v, uint32_t x)
{
    for (int i = 0; i < 4; ++i)
        v.push_back((x >> (8 * i)) & 0xFF);
}

// A BMP image whose rows (bottom-up) are given colours, 24 or 8 bits per pixel.
std::vector<uint8_t> MakeBmp(int width, const std::vector<uint32_t>& rowColours, int bits, uint32_t infoSize = 40)
{
    const int height = static_cast<int>(rowColours.size());
    // Each row is rounded up to a multiple of four bytes: 3 pixels of 24 bits are 72 bits, (72 +
    // 31) / 32 = 3, times 4 gives 12 bytes, 3 of them padding.
    const int stride = ((bits * width + 31) / 32) * 4;
    const uint32_t table = bits == 8 ? 1024 : 0;
    const uint32_t off = 14 + infoSize + table;
    const uint32_t size = off + stride * height;
    std::vector<uint8_t> v;
    v.push_back('B');
    v.push_back('M');
    Put32(v, size);
    Put32(v, 0);
    Put32(v, off);
    Put32(v, infoSize);
    Put32(v, width);
    Put32(v, height);
    Put16(v, 1);
    Put16(v, bits);
    Put32(v, 0);
    Put32(v, stride * height);
    Put32(v, 0);
    Put32(v, 0);
    Put32(v, 0);
    Put32(v, 0);
    // The fields above already fill 54 bytes, so this pads only for an infoSize above 40. With 12
    // nothing is added or removed; just the size field and the offsets derived from it change.
    while (v.size() < 14 + infoSize)
        v.push_back(0);
    if (bits == 8)
        for (int i = 0; i < 256; ++i)
            Put32(v, i < static_cast<int>(rowColours.size()) ? rowColours[i] : 0);
    for (int y = 0; y < height; ++y)
    {
        std::vector<uint8_t> row(stride, 0);
        for (int x = 0; x < width; ++x)
        {
            // At 8 bits a row holds its own number as index, so table entry y supplies its colour;
            // at 24 bits the colour is written blue first.
            if (bits == 8)
                row[x] = static_cast<uint8_t>(y);
            else
            {
                row[x * 3] = rowColours[y] & 0xFF;
                row[x * 3 + 1] = (rowColours[y] >> 8) & 0xFF;
                row[x * 3 + 2] = (rowColours[y] >> 16) & 0xFF;
            }
        }
        v.insert(v.end(), row.begin(), row.end());
    }
    return v;
}

void Write(const std::string& path, const std::vector<uint8_t>& bytes, size_t lead = 0)
{
    std::ofstream out(path, std::ios::binary);
    std::vector<char> pad(lead, 'x');
    out.write(pad.data(), pad.size());
    out.write(reinterpret_cast<const char*>(bytes.data()), bytes.size());
}
} // namespace

TEST(DIBitmap, ReadsA24BitFileAndKeepsTheFollowingBytesAsColourTable)
{
    TempDir dir;
    Write(dir.File("a.bmp"), MakeBmp(3, {0xFF0000, 0x00FF00}, 24));
    CDIBitmap dib;
    ASSERT_TRUE(dib.LoadFile(dir.File("a.bmp")));
    EXPECT_EQ(3, dib.GetWidth());
    EXPECT_EQ(2, dib.GetHeight());
    EXPECT_EQ(24, dib.GetBitCount());
    // A 24-bit file has no colour table, yet the loaded bitmap reports 1024 bytes for one while
    // the palette stays null.
    EXPECT_EQ(1024u, dib.GetColorTableBytes());
    // Three pixels take 9 bytes in a 12-byte row.
    EXPECT_TRUE(dib.IsPadded());
    EXPECT_EQ(nullptr, dib.GetPalette());
    const wxImage img = dib.ToImage();
    EXPECT_EQ(255, img.GetGreen(0, 0)); // top row is the last stored row
    EXPECT_EQ(255, img.GetRed(0, 1));
}

TEST(DIBitmap, RefusesOtherFormatsAndShortFiles)
{
    TempDir dir;
    std::vector<uint8_t> notBm = MakeBmp(2, {0, 0}, 24);
    notBm[0] = 'X';
    Write(dir.File("x.bmp"), notBm);
    Write(dir.File("os2.bmp"), MakeBmp(2, {0, 0}, 24, 12));
    std::vector<uint8_t> cut = MakeBmp(4, {0, 0, 0, 0}, 24);
    // Bytes 2 to 5 hold the file size, really 102 here. A stated 60 leaves 6 bytes after the 54
    // header bytes, where four rows need 48.
    cut[2] = 60; // file size below the pixel rows
    cut[3] = 0;
    Write(dir.File("cut.bmp"), cut);
    CDIBitmap dib;
    EXPECT_FALSE(dib.LoadFile(dir.File("x.bmp")));
    EXPECT_FALSE(dib.LoadFile(dir.File("os2.bmp")));
    EXPECT_FALSE(dib.LoadFile(dir.File("cut.bmp")));
    EXPECT_FALSE(dib.LoadFile(dir.File("missing.bmp")));
    EXPECT_EQ(nullptr, dib.GetPixelPtr());
}

TEST(DIBitmap, ReadsAnImageStoredInsideALargerFile)
{
    TempDir dir;
    Write(dir.File("big.dat"), MakeBmp(2, {0x0000FF, 0x00FF00}, 24), 100);
    wxFile file(dir.File("big.dat"));
    // ReadDIB starts at the current position. The stored pixel offset of 54 counts from the
    // image's own start, so the rows begin at byte 154 of the file.
    file.Seek(100);
    CDIBitmap dib;
    ASSERT_TRUE(dib.ReadDIB(file));
    EXPECT_EQ(255, dib.ToImage().GetBlue(0, 1));
}

TEST(DIBitmap, EightBitGetsAPaletteAndDeepBitmapsBecome24Bit)
{
    TempDir dir;
    Write(dir.File("p.bmp"), MakeBmp(2, {0x112233, 0x445566}, 8));
    CDIBitmap dib;
    ASSERT_TRUE(dib.LoadFile(dir.File("p.bmp")));
    ASSERT_NE(nullptr, dib.GetPalette());
    EXPECT_EQ(256, dib.GetPalette()->GetEntryCount());
    EXPECT_EQ(256, dib.GetColorTableSize());
    EXPECT_EQ(0x44, dib.ToImage().GetRed(0, 0));

    wxImage img(4, 3);
    img.SetRGB(wxRect(0, 0, 4, 3), 10, 20, 30);
    wxBitmap bmp(img, 32);
    // The same object is reused, so the palette of the 8-bit image must go when the 32-bit bitmap
    // replaces it.
    ASSERT_TRUE(dib.CreateFromBitmap(nullptr, bmp));
    EXPECT_EQ(24, dib.GetBitCount());
    EXPECT_EQ(nullptr, dib.GetPalette());
    // Four pixels of 24 bits fill 12 bytes exactly, leaving no padding.
    EXPECT_FALSE(dib.IsPadded());
    EXPECT_EQ(30, dib.ToImage().GetBlue(3, 2));
}

TEST(DIBitmap, DrawWithSourceAtTheTopReadsTheLastStoredRows)
{
    TempDir dir;
    Write(dir.File("r.bmp"), MakeBmp(2, {0xFF0000, 0x00FF00, 0x0000FF}, 24));
    CDIBitmap dib;
    ASSERT_TRUE(dib.LoadFile(dir.File("r.bmp")));
    wxBitmap target(2, 1);
    wxMemoryDC dc(target);
    // The result equals the bitmap's three rows, although only one is drawn.
    EXPECT_EQ(3, dib.Draw(dc, KxRc(0, 0, 2, 1), KxRc(0, 0, 2, 1)));
    // The bitmap must leave the DC before its pixels are read.
    dc.SelectObject(wxNullBitmap);
    EXPECT_EQ(255, target.ConvertToImage().GetBlue(0, 0));
    EXPECT_EQ(0, CDIBitmap().Draw(dc, KxRc(0, 0, 1, 1), KxRc(0, 0, 1, 1)));
}

TEST(DIBitmap, RowArithmetic)
{
    EXPECT_EQ(1, CDIBitmap::RowBytes(1, 3));
    EXPECT_EQ(4, CDIBitmap::PaddedRowBytes(1, 3));
    EXPECT_EQ(9, CDIBitmap::RowBytes(24, 3));
    EXPECT_EQ(12, CDIBitmap::PaddedRowBytes(24, 3));
    KxBitmapInfoHeader h;
    h.bitCount = 4;
    EXPECT_EQ(16u, CDIBitmap::NumColorEntries(h));
    // A nonzero clrUsed overrides the 16 entries that 4 bits allow.
    h.clrUsed = 5;
    EXPECT_EQ(5u, CDIBitmap::NumColorEntries(h));
}

TEST(PictureResource, LoadsByIdAndKeepsNoBlockOnFailure)
{
    TempDir dir;
    wxFileName::Mkdir(dir.File("pictures"));
    wxImage img(5, 4);
    // SaveFile needs the PNG handler registered first.
    KxEnsureImageHandlers();
    ASSERT_TRUE(img.SaveFile(dir.File("pictures/4711.png"), wxBITMAP_TYPE_PNG));
    KxSetResourceFolder(dir.Path());
    CKxGdiPlusBitmapResource res;
    EXPECT_TRUE(res.Load(4711));
    EXPECT_TRUE(res.HasBlock());
    EXPECT_EQ(5, res.GetWidth());
    // A failed load must also drop the picture loaded before it.
    EXPECT_FALSE(res.Load(4712));
    EXPECT_FALSE(res.HasBlock());
    EXPECT_EQ(nullptr, res.GetBitmap());

    CKxGdiPlusBitmap file;
    EXPECT_FALSE(file.Load(dir.File("none.png")));
    ASSERT_NE(nullptr, file.GetBitmap()); // the failed picture stays and draws nothing
    EXPECT_FALSE(file.IsOk());
    EXPECT_TRUE(file.Load(dir.File("pictures/4711.png")));
    KxSetResourceFolder(wxString());
}
