// Builds the engine's resource archive ("misc.ark") with its bitmap font
// families from TrueType fonts.
//   mxResourceGen <output.ark> <Family>=<font.ttf> [<Family>=<font.ttf> ...]
// Each family becomes "<Family>.fnt" with the design sizes below.
#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

namespace {
// Each size is written to the font as one byte, so none may exceed 255.
const int DesignSizes[] = {12, 16, 20, 24, 32, 50};
constexpr int FirstChar = 32;
constexpr int GlyphCount = 224; // characters 32 to 255

// Overwrites two existing bytes, low byte first; the vector must already reach at + 1. Bits above
// the sixteenth are lost, so callers keep values below 65536.
void put16(std::vector<unsigned char>& v, size_t at, int value)
{
    v[at] = static_cast<unsigned char>(value & 0xFF);
    v[at + 1] = static_cast<unsigned char>((value >> 8) & 0xFF);
}

void put32(std::vector<unsigned char>& v, size_t at, uint32_t value)
{
    for (int i = 0; i < 4; ++i)
        v[at + size_t(i)] = static_cast<unsigned char>(value >> (8 * i));
}

void append32(std::vector<unsigned char>& v, uint32_t value)
{
    for (int i = 0; i < 4; ++i)
        v.push_back(static_cast<unsigned char>(value >> (8 * i)));
}

signed char clampBearing(int v)
{
    // The record has one signed byte per bearing. Without the clamp a bearing of 200 would wrap to
    // -56; with it, 127 is stored.
    return static_cast<signed char>(std::clamp(v, -127, 127));
}

struct Cell {
    int width = 0;
    int bearing1 = 0, bearing2 = 0;
    std::vector<unsigned char> pixels; // lineHeight rows of width
};

// One font record (version 258) at one pixel size.
bool buildRecord(FT_Face face, int size, const std::string& faceName, std::vector<unsigned char>& out)
{
    if (FT_Set_Pixel_Sizes(face, 0, FT_UInt(size)))
        return false;
    // FreeType gives these metrics in 1/64 pixel. The ascender is rounded up and the negative
    // descender down, so the line covers both: 900 gives 15, -200 gives -4, and the line height is
    // 19.
    const int ascender = int((face->size->metrics.ascender + 63) >> 6);
    const int descender = int(face->size->metrics.descender >> 6); // negative
    const int lineHeight = ascender - descender;
    std::vector<Cell> cells(GlyphCount);
    int stride = 0;
    for (int i = 0; i < GlyphCount; ++i) {
        Cell& cell = cells[size_t(i)];
        const FT_ULong code = FT_ULong(FirstChar + i);
        // A character that cannot be loaded keeps its empty cell of width 0, so the tables still
        // have an entry for every code.
        if (FT_Load_Char(face, code, FT_LOAD_RENDER | FT_LOAD_TARGET_NORMAL))
            continue;
        FT_GlyphSlot g = face->glyph;
        const int advance = int((g->advance.x + 32) >> 6);
        const int left = g->bitmap_left;
        const int right = left + int(g->bitmap.width);
        // The cell must cover both the pen's advance and the bitmap, which can stick out on either
        // side. With an advance of 10, left -2 and a bitmap 13 wide, start is -2 and end is 11:
        // width 13, bearings 2 and 1. Width less both bearings gives the advance again.
        const int start = std::min(0, left);
        const int end = std::max(advance, right);
        cell.width = end - start;
        cell.bearing1 = -start;
        cell.bearing2 = end - advance;
        cell.pixels.assign(size_t(cell.width) * lineHeight, 0);
        for (unsigned row = 0; row < g->bitmap.rows; ++row) {
            const int y = ascender - g->bitmap_top + int(row);
            // Rows outside the line are dropped, since they would be written outside the cell.
            // Columns need no such test, because the cell was made wide enough for the bitmap.
            if (y < 0 || y >= lineHeight)
                continue;
            for (unsigned col = 0; col < g->bitmap.width; ++col) {
                const int x = left - start + int(col);
                // A bitmap row takes pitch bytes, which can be more than its width, so rows are
                // stepped by pitch.
                cell.pixels[size_t(y) * cell.width + size_t(x)] = g->bitmap.buffer[row * unsigned(g->bitmap.pitch) + col];
            }
        }
        stride += cell.width;
    }
    // Positions in the strip and the stride itself are stored in 16 bits, so a wider strip cannot
    // be described.
    if (stride > 65535)
        return false;
    std::vector<unsigned char> header(2196, 0);
    put32(header, 0, 258);
    // At most 127 bytes are copied into a zeroed field, so the name keeps a terminating zero
    // before the number at offset 132.
    std::strncpy(reinterpret_cast<char*>(&header[4]), faceName.c_str(), 127);
    put16(header, 132, GlyphCount);
    put16(header, 134, FirstChar);
    put16(header, 136, lineHeight);
    put16(header, 138, stride);
    int x = 0;
    for (int i = 0; i < GlyphCount; ++i) {
        // Each character has four bytes here, its x position in the strip and its width. With
        // widths 5 and 8, the second character is stored as position 5, width 8.
        put16(header, 142 + size_t(i) * 4, x);
        put16(header, 144 + size_t(i) * 4, cells[size_t(i)].width);
        header[1172 + size_t(i)] = static_cast<unsigned char>(clampBearing(cells[size_t(i)].bearing1));
        header[1684 + size_t(i)] = static_cast<unsigned char>(clampBearing(cells[size_t(i)].bearing2));
        x += cells[size_t(i)].width;
    }
    std::vector<unsigned char> strip(size_t(lineHeight) * stride, 0);
    // The cells are laid side by side in the same order as in the loop above; otherwise the stored
    // positions would point at other glyphs.
    x = 0;
    for (const Cell& cell : cells) {
        for (int row = 0; row < lineHeight; ++row)
            for (int col = 0; col < cell.width; ++col)
                strip[size_t(row) * stride + size_t(x + col)] = cell.pixels[size_t(row) * cell.width + size_t(col)];
        x += cell.width;
    }
    // The output is touched only after everything has succeeded, so a failed call leaves it as it
    // was.
    out = std::move(header);
    out.insert(out.end(), strip.begin(), strip.end());
    return true;
}

bool buildFamily(FT_Library library, const std::string& family, const std::string& path,
                 std::vector<unsigned char>& out)
{
    FT_Face face;
    if (FT_New_Face(library, path.c_str(), 0, &face)) {
        std::fprintf(stderr, "mxResourceGen: cannot open %s\n", path.c_str());
        return false;
    }
    const int n = int(sizeof(DesignSizes) / sizeof(DesignSizes[0]));
    // All records are built first: the face can then be released, and the output is not cleared if
    // a size fails.
    std::vector<std::vector<unsigned char>> records;
    for (int size : DesignSizes) {
        std::vector<unsigned char> record;
        if (!buildRecord(face, size, family, record)) {
            std::fprintf(stderr, "mxResourceGen: %s at %d px failed\n", family.c_str(), size);
            FT_Done_Face(face);
            return false;
        }
        records.push_back(std::move(record));
    }
    FT_Done_Face(face);
    out.clear();
    append32(out, 0x101);
    out.push_back(static_cast<unsigned char>(n));
    for (int size : DesignSizes)
        out.push_back(static_cast<unsigned char>(size));
    // Four bytes of version, one count byte and six sizes put the offset table at 11. Its 24 bytes
    // are reserved now and filled as the records are added, so the first record starts at 35.
    size_t offsetTable = out.size();
    out.resize(out.size() + size_t(n) * 4);
    for (int i = 0; i < n; ++i) {
        // The current end is where the next record will start, so the offset must be stored before
        // the record is inserted. It counts from the start of this font, not of the archive.
        put32(out, offsetTable + size_t(i) * 4, uint32_t(out.size()));
        out.insert(out.end(), records[size_t(i)].begin(), records[size_t(i)].end());
    }
    return true;
}
// The level meter's grid: 16 x 288 pixels, 18 cells of 16 rows, each a clear
// window with a dark rim, laid over the meter's bars (an uncompressed 32-bit
// TGA, bottom row first).
std::vector<unsigned char> gridRects()
{
    const int w = 16, h = 288;
    std::vector<unsigned char> out(18, 0);
    out[2] = 2;
    out[12] = w & 0xFF;
    out[13] = w >> 8;
    out[14] = h & 0xFF;
    out[15] = h >> 8;
    out[16] = 32;
    // In a TGA header this byte gives eight bits of alpha and, with its other bits clear, a
    // bottom-left origin.
    out[17] = 8;
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            // Two columns at each side and the first two rows of every 16 form the rim, leaving 12
            // x 14 clear pixels per cell. Rows run from the bottom, so the dark rows lie at each
            // cell's lower edge.
            const bool rim = x < 2 || x >= w - 2 || y % 16 < 2;
            const unsigned char shade = rim ? 16 : 0;
            out.push_back(shade);
            out.push_back(shade);
            out.push_back(shade);
            // The rim is opaque and the window fully transparent, so the bars show through it.
            out.push_back(rim ? 255 : 0);
        }
    }
    return out;
}
} // namespace

int main(int argc, char** argv)
{
    if (argc < 3) {
        std::fprintf(stderr, "usage: mxResourceGen <output.ark> <Family>=<font.ttf>...\n");
        return 2;
    }
    FT_Library library;
    if (FT_Init_FreeType(&library))
        return 1;
    std::vector<std::pair<std::string, std::vector<unsigned char>>> entries;
    for (int i = 2; i < argc; ++i) {
        std::string arg = argv[i];
        // The first equals sign splits the argument: a font path may contain more of them, a
        // family name may not.
        size_t eq = arg.find('=');
        if (eq == std::string::npos)
            return 2;
        std::vector<unsigned char> data;
        if (!buildFamily(library, arg.substr(0, eq), arg.substr(eq + 1), data))
            return 1;
        entries.emplace_back(arg.substr(0, eq) + ".fnt", std::move(data));
    }
    FT_Done_FreeType(library);
    // The grid goes into every archive, after the fonts given on the command line.
    entries.emplace_back("GridRects.tga", gridRects());

    std::vector<unsigned char> archive;
    append32(archive, 0);
    append32(archive, 258);
    append32(archive, uint32_t(entries.size()));
    // Data starts after the 12-byte header and one 40-byte entry per item: 32 for the name and 4
    // each for offset and length. One font plus the grid gives 12 + 80 = 92.
    uint32_t offset = 12 + 40 * uint32_t(entries.size());
    for (const auto& [name, data] : entries) {
        char field[32] = {};
        // Names longer than 31 bytes are cut, which keeps a zero at the end of the field.
        std::strncpy(field, name.c_str(), 31);
        archive.insert(archive.end(), field, field + 32);
        append32(archive, offset);
        append32(archive, uint32_t(data.size()));
        offset += uint32_t(data.size());
    }
    // The contents must follow in the order of the directory, because its offsets were added up in
    // that order.
    for (const auto& entry : entries)
        archive.insert(archive.end(), entry.second.begin(), entry.second.end());

    // Written beside the target and renamed, so a failed run leaves no half file.
    std::string target = argv[1];
    std::string temporary = target + ".tmp";
    {
        // The stream lives only in this block, so the file is closed before it is renamed.
        std::ofstream file(temporary, std::ios::binary | std::ios::trunc);
        file.write(reinterpret_cast<const char*>(archive.data()), std::streamsize(archive.size()));
        if (!file)
            return 1;
    }
    return std::rename(temporary.c_str(), target.c_str()) == 0 ? 0 : 1;
}
