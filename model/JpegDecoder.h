#pragma once

#include <cstdint>
#include <span>
#include <stdexcept>
#include <vector>

// JPEG decoding through libjpeg's own API, with an error handler that reports
// instead of ending the process: corrupt or truncated data throws JpegError.

class JpegError : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};

// What the file's headers say, read without decoding the pixels.
struct JpegInfo
{
    int Width = 0;
    int Height = 0;
    int Components = 0;
    int Precision = 0; // bits per sample
    bool Progressive = false;
    bool Jfif = false; // a JFIF APP0 marker was seen
    int JfifMajor = 0;
    int JfifMinor = 0;
};

// Decoded pixels, 4 bytes each in the order B, G, R, 0xFF: on a little-endian
// machine that is QImage::Format_RGB32, so the forms take the rows as they are.
struct DecodedImage
{
    int Width = 0;
    int Height = 0;
    std::vector<std::uint8_t> Pixels; // Width * Height * 4 bytes, rows top to bottom
};

JpegInfo ReadJpegInfo(std::span<const std::uint8_t> data);
DecodedImage DecodeJpeg(std::span<const std::uint8_t> data);
