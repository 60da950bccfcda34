#include "JpegDecoder.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <span>

// Whatever the bytes, the decoder must answer with a whole picture or a
// JpegError. Any other way out (another exception, a crash, exit(), a leak,
// a hang) is a fault that libFuzzer and the sanitizers report.

namespace {

[[noreturn]] void fault(const char *what)
{
    std::fprintf(stderr, "decoder fault: %s\n", what);
    std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const std::span<const std::uint8_t> input(data, size);

    bool headerRead = false;
    JpegInfo info;
    try {
        info = ReadJpegInfo(input);
        headerRead = true;
    } catch (const JpegError &) {}

    try {
        const DecodedImage image = DecodeJpeg(input);
        if (!headerRead)
            fault("decoded a picture whose header could not be read");
        if (image.Width != info.Width || image.Height != info.Height)
            fault("the picture's size differs from its header's");
        if (image.Width <= 0 || image.Height <= 0)
            fault("an empty picture");
        if (image.Pixels.size() != std::size_t(image.Width) * std::size_t(image.Height) * 4)
            fault("the pixel buffer does not match the picture's size");
        for (std::size_t i = 3; i < image.Pixels.size(); i += 4) {
            if (image.Pixels[i] != 0xFF)
                fault("a point that is not opaque");
        }
    } catch (const JpegError &) {}
    return 0;
}
