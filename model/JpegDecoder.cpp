#include "JpegDecoder.h"

#include <csetjmp>
#include <cstddef>
#include <cstdio> // jpeglib.h uses FILE and size_t without including their headers
#include <string>

#include <jpeglib.h>

namespace {

// Larger pictures are refused before anything is allocated: a damaged or
// hostile header of a few bytes may claim up to 65500×65500 points, and the
// decoder would reserve gigabytes for it. 64 megapixels is a 256 MiB result,
// far more than any picture this program shows.
constexpr unsigned MaxSide = 16384;
constexpr std::size_t MaxPixels = std::size_t{64} * 1024 * 1024;
constexpr std::size_t BytesPerPixel = 4;

// A progressive file may hold hundreds of scans, and each one walks over every
// 8×8 block of the components it covers: a 200 KB file claiming 16384×4096
// points in 700 scans kept the decoder busy for two minutes. At the largest
// size allowed above, libjpeg's own progressions walk at most 14 times as many
// blocks as one full-size component holds; past 16 times, decoding stops.
constexpr std::size_t MaxScannedBlocks = 16 * (MaxPixels / 64);

const std::string ErrorPrefix = "Не удалось прочитать изображение JPEG: ";

// libjpeg hands the callbacks cinfo->err, which points at Base, the first
// member; the rest is ours.
struct TErrorManager
{
    jpeg_error_mgr Base;
    std::jmp_buf Escape;
    char Message[JMSG_LENGTH_MAX];
};

TErrorManager *errorManager(j_common_ptr cinfo)
{
    return reinterpret_cast<TErrorManager *>(cinfo->err);
}

// The default handler prints to stderr and ends the process.
[[noreturn]] void onError(j_common_ptr cinfo)
{
    TErrorManager *manager = errorManager(cinfo);
    (*cinfo->err->format_message)(cinfo, manager->Message);
    std::longjmp(manager->Escape, 1);
}

// A warning is how libjpeg reports damaged data it has papered over: a file
// cut short decodes "successfully" with grey in place of the missing part.
// Such a picture is not the one on disk, so the first warning ends decoding.
void onMessage(j_common_ptr cinfo, int level)
{
    if (level < 0)
        onError(cinfo);
}

void onOutput(j_common_ptr) {}

struct TWorkLimit
{
    jpeg_progress_mgr Base;
    int CountedScans;
    std::size_t ScannedBlocks;
};

// libjpeg calls this before each scan's data and on every row of it.
void onProgress(j_common_ptr common)
{
    auto *cinfo = reinterpret_cast<j_decompress_ptr>(common);
    auto *limit = reinterpret_cast<TWorkLimit *>(cinfo->progress);
    if (cinfo->input_scan_number == limit->CountedScans)
        return;
    limit->CountedScans = cinfo->input_scan_number;
    for (int i = 0; i < cinfo->comps_in_scan; ++i) {
        const jpeg_component_info *component = cinfo->cur_comp_info[i];
        limit->ScannedBlocks
            += std::size_t{component->width_in_blocks} * component->height_in_blocks;
    }
    if (limit->ScannedBlocks > MaxScannedBlocks) {
        TErrorManager *manager = errorManager(common);
        std::snprintf(manager->Message, sizeof manager->Message,
                      "слишком много проходов по изображению такого размера (%d)",
                      cinfo->input_scan_number);
        std::longjmp(manager->Escape, 1);
    }
}

// The setjmp functions below hold nothing with a destructor, and nothing they
// change after setjmp is read once longjmp has come back there.

bool openAndReadHeader(jpeg_decompress_struct *cinfo, TErrorManager *err, const unsigned char *data,
                       unsigned long size)
{
    cinfo->err = jpeg_std_error(&err->Base);
    err->Base.error_exit = onError;
    err->Base.emit_message = onMessage;
    err->Base.output_message = onOutput;
    if (setjmp(err->Escape))
        return false;
    jpeg_create_decompress(cinfo);
    jpeg_mem_src(cinfo, data, size);
    jpeg_read_header(cinfo, TRUE);
    return true;
}

bool decompressInto(jpeg_decompress_struct *cinfo, TErrorManager *err, unsigned char *pixels,
                    std::size_t stride)
{
    if (setjmp(err->Escape))
        return false;
    cinfo->out_color_space = JCS_EXT_BGRA; // unlike JCS_EXT_BGRX, the fourth byte is always 0xFF
    jpeg_start_decompress(cinfo);
    while (cinfo->output_scanline < cinfo->output_height) {
        JSAMPROW row = pixels + cinfo->output_scanline * stride;
        jpeg_read_scanlines(cinfo, &row, 1);
    }
    jpeg_finish_decompress(cinfo);
    return true;
}

// Owns libjpeg's state so that every way out, thrown or not, destroys it.
// Nothing is opened in the constructor, since a throwing constructor would
// skip the destructor; jpeg_destroy_decompress is a no-op on the zeroed
// struct if creation itself failed.
class TDecompressor
{
public:
    TDecompressor() = default;
    ~TDecompressor() { jpeg_destroy_decompress(&Cinfo); }
    TDecompressor(const TDecompressor &) = delete;
    TDecompressor &operator=(const TDecompressor &) = delete;

    void readHeader(std::span<const std::uint8_t> data)
    {
        if (!openAndReadHeader(&Cinfo, &Err, data.data(), data.size()))
            fail();
    }

    JpegInfo info() const
    {
        JpegInfo info;
        info.Width = static_cast<int>(Cinfo.image_width);
        info.Height = static_cast<int>(Cinfo.image_height);
        info.Components = Cinfo.num_components;
        info.Precision = Cinfo.data_precision;
        // jpeg_read_header has seen the SOF marker, which sets this.
        info.Progressive = Cinfo.progressive_mode != FALSE;
        info.Jfif = Cinfo.saw_JFIF_marker != FALSE;
        info.JfifMajor = Cinfo.JFIF_major_version;
        info.JfifMinor = Cinfo.JFIF_minor_version;
        return info;
    }

    DecodedImage decode()
    {
        checkDecodable();
        DecodedImage image;
        image.Width = static_cast<int>(Cinfo.image_width);
        image.Height = static_cast<int>(Cinfo.image_height);
        const std::size_t stride = Cinfo.image_width * BytesPerPixel;
        image.Pixels.resize(stride * Cinfo.image_height);
        Limit.Base.progress_monitor = onProgress;
        Cinfo.progress = &Limit.Base;
        if (!decompressInto(&Cinfo, &Err, image.Pixels.data(), stride))
            fail();
        return image;
    }

private:
    void checkDecodable() const
    {
        switch (Cinfo.jpeg_color_space) {
        case JCS_GRAYSCALE:
        case JCS_YCbCr:
        case JCS_RGB:
            break;
        case JCS_CMYK:
        case JCS_YCCK:
            // Printing inks would need a colour profile to look right on
            // screen; a rough conversion would show wrong colours silently.
            throw JpegError(ErrorPrefix
                            + "цветовая модель CMYK не поддерживается "
                              "(сохраните изображение в RGB)");
        default:
            throw JpegError(ErrorPrefix + "неизвестная цветовая модель (каналов: "
                            + std::to_string(Cinfo.num_components) + ")");
        }
        const std::size_t pixels = std::size_t{Cinfo.image_width} * Cinfo.image_height;
        if (Cinfo.image_width > MaxSide || Cinfo.image_height > MaxSide || pixels > MaxPixels)
            throw JpegError(ErrorPrefix + "изображение слишком велико ("
                            + std::to_string(Cinfo.image_width) + "×"
                            + std::to_string(Cinfo.image_height) + " точек)");
    }

    [[noreturn]] void fail() const { throw JpegError(ErrorPrefix + Err.Message); }

    jpeg_decompress_struct Cinfo{};
    TErrorManager Err{};
    TWorkLimit Limit{};
};

} // namespace

JpegInfo ReadJpegInfo(std::span<const std::uint8_t> data)
{
    TDecompressor decompressor;
    decompressor.readHeader(data);
    return decompressor.info();
}

DecodedImage DecodeJpeg(std::span<const std::uint8_t> data)
{
    TDecompressor decompressor;
    decompressor.readHeader(data);
    return decompressor.decode();
}
