// Picture holders: CDIBitmap keeps a device-independent bitmap (header,
// colour table, pixel rows bottom-up) read from a BMP file or converted from
// a bitmap; CKxGdiPlusBitmap and CKxGdiPlusBitmapResource hold a decoded
// picture from an image file or from the program's pictures by id.
#pragma once

#include "platform/Types.h"
#include "ui/KxRect.h"

#include <wx/image.h>
#include <wx/palette.h>
#include <wx/string.h>

#include <cstdint>
#include <memory>
#include <vector>

class wxBitmap;
class wxDC;
class wxFile;
class CDIBitmap;

// The fields of the 40-byte info header the code reads.
struct KxBitmapInfoHeader
{
    uint32_t size = 0;
    int32_t width = 0;
    int32_t height = 0;
    uint16_t planes = 0;
    uint16_t bitCount = 0;
    uint32_t compression = 0;
    uint32_t sizeImage = 0;
    int32_t xPelsPerMeter = 0;
    int32_t yPelsPerMeter = 0;
    uint32_t clrUsed = 0;
    uint32_t clrImportant = 0;
};

// A logical palette made from a bitmap's colour table.
class CBmpPalette : public wxPalette
{
public:
    explicit CBmpPalette(const CDIBitmap* bitmap);
    int GetEntryCount() const { return m_count; }

private:
    int m_count = 0;
};

class CDIBitmap
{
public:
    CDIBitmap();
    virtual ~CDIBitmap();
    CDIBitmap(const CDIBitmap&) = delete;
    CDIBitmap& operator=(const CDIBitmap&) = delete;

    // Copies the source part unscaled to the destination's origin; answers
    // the number of scan lines (the picture height), 0 without a picture.
    virtual int Draw(wxDC& dc, const KxRc& dest, const KxRc& source);
    virtual void Stretch(wxDC& dc, int x, int y, int width, int height);
    virtual void DrawAt(wxDC& dc, int x, int y);
    virtual bool LoadFile(const wxString& path);
    // Reads a BMP image from the file's current position.
    virtual bool ReadDIB(wxFile& file);

    // The picture of that id from the program's pictures.
    bool LoadFromResource(int id);
    // Converts a bitmap: 8 bits per pixel or fewer keep their depth and colour
    // table, deeper ones become 24-bit.
    bool CreateFromBitmap(wxDC* dc, const wxBitmap& bitmap);
    // The same from a decoded picture (always 24-bit).
    bool CreateFromImage(const wxImage& image);

    bool MakePalette();
    void ClearPalette();
    void Clear();

    const uint8_t* GetHeaderPtr() const { return m_header.empty() ? nullptr : m_header.data(); }
    const uint8_t* GetPixelPtr() const { return m_pixels.empty() ? nullptr : m_pixels.data(); }
    const uint8_t* GetColorTablePtr() const { return m_header.empty() ? nullptr : m_header.data() + 40; }
    KxBitmapInfoHeader GetInfo() const;
    int GetWidth() const;
    int GetHeight() const;
    int GetBitCount() const;
    unsigned GetNumColors() const;
    int GetColorTableSize() const;
    const CBmpPalette* GetPalette() const { return m_palette.get(); }
    bool IsPadded() const { return m_padded; }
    // The colour-table bytes held after the header.
    size_t GetColorTableBytes() const { return m_header.size() > 40 ? m_header.size() - 40 : 0; }

    // The picture as an image, top row first; invalid when it cannot be decoded.
    wxImage ToImage() const;

    static unsigned NumColorEntries(const KxBitmapInfoHeader& header);
    static int RowBytes(int bitsPerPixel, int width);
    static int PaddedRowBytes(int bitsPerPixel, int width);

private:
    std::vector<uint8_t> m_header;
    std::vector<uint8_t> m_pixels;
    std::unique_ptr<CBmpPalette> m_palette;
    bool m_padded = false;
};

// A decoded picture from an image file.
class CKxGdiPlusBitmap
{
public:
    CKxGdiPlusBitmap() = default;
    explicit CKxGdiPlusBitmap(const wxString& path);
    virtual ~CKxGdiPlusBitmap();
    CKxGdiPlusBitmap(const CKxGdiPlusBitmap&) = delete;
    CKxGdiPlusBitmap& operator=(const CKxGdiPlusBitmap&) = delete;

    void Empty();
    // After a failure the failed (invalid) picture stays and draws nothing.
    bool Load(const wxString& path);
    wxImage* GetBitmap() const { return m_bitmap.get(); }
    operator wxImage*() const { return m_bitmap.get(); }
    bool IsOk() const { return m_bitmap && m_bitmap->IsOk(); }
    int GetWidth() const { return IsOk() ? m_bitmap->GetWidth() : 0; }
    int GetHeight() const { return IsOk() ? m_bitmap->GetHeight() : 0; }
    // Draws the picture at its own size; nothing when there is none.
    void Draw(wxDC& dc, int x, int y) const;

protected:
    std::unique_ptr<wxImage> m_bitmap;
};

// A decoded picture from the program's pictures by id. The picture's bytes
// stay held while the picture lives.
class CKxGdiPlusBitmapResource : public CKxGdiPlusBitmap
{
public:
    CKxGdiPlusBitmapResource() = default;
    CKxGdiPlusBitmapResource(int id, const wxString& type);
    ~CKxGdiPlusBitmapResource() override;

    void Empty();
    bool Load(int id, const wxString& type = "RT_RCDATA");
    bool HasBlock() const { return !m_block.empty(); }

private:
    std::vector<char> m_block;
};
