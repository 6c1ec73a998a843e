// Reading JPEG pictures: the header at load, the whole image at the first drawing.
#include <algorithm>
#include <bit>
#include <csetjmp>
#include <cstddef>
#include <cstdio>

// jpeglib.h needs size_t and FILE declared before it.
#include <jpeglib.h>

#include "graphics.h"
#include "picture_budget.h"

namespace {

// libjpeg reports a fatal error by calling error_exit, which must not return;
// the default one ends the program. Ours jumps back to the call into libjpeg.
struct JpegErrors {
    jpeg_error_mgr manager;
    std::jmp_buf jump;
    char message[JMSG_LENGTH_MAX];
};

void JpegErrorExit(j_common_ptr info)
{
    auto* errors = reinterpret_cast<JpegErrors*>(info->err);
    errors->manager.format_message(info, errors->message);
    std::longjmp(errors->jump, 1);
}

// Warnings about damaged data are expected; what was recovered is drawn, silently.
void JpegQuietMessage(j_common_ptr, int) {}

// Fatal errors jump back to the caller's setjmp instead of ending the program.
void UseJpegErrors(jpeg_decompress_struct& info, JpegErrors& errors)
{
    info.err = jpeg_std_error(&errors.manager);
    errors.manager.error_exit = JpegErrorExit;
    errors.manager.emit_message = JpegQuietMessage;
}

// A damaged progressive file can hold thousands of tiny scans, each of which
// costs a pass over the whole picture.
constexpr int MaxScans = 500;

struct JpegHeader {
    int width = 0;
    int height = 0;
    J_COLOR_SPACE colourSpace = JCS_UNKNOWN;
    // A progressive or multi-scan file is decoded through a buffer of every
    // block of the picture at 2 bytes a coefficient; a plain one row by row.
    std::int64_t coefficientBytes = 0;
};

// What decoding costs at its peak besides the program: the file's bytes, kept
// until then, our 32-bit picture and libjpeg's coefficient buffer.
std::int64_t DecodingBytes(const JpegHeader& header, std::size_t fileSize)
{
    return std::int64_t(fileSize) + std::int64_t(header.width) * header.height * 4 + header.coefficientBytes;
}

// libjpeg's rows, tables and pools beside the coefficient buffer: a few
// megabytes at 8K.
constexpr std::int64_t JpegSmallBuffers = 16 << 20;

// Reads the header only. No object with a destructor lives in this frame, so
// the jump back from libjpeg skips nothing. Returns false with `reason` set.
bool ReadJpegHeader(const unsigned char* data, std::size_t size, JpegHeader& header, char* reason,
                    std::size_t reasonSize)
{
    jpeg_decompress_struct info;
    JpegErrors errors;
    UseJpegErrors(info, errors);
    if (setjmp(errors.jump)) {
        std::snprintf(reason, reasonSize, "%s", errors.message);
        jpeg_destroy_decompress(&info);
        return false;
    }
    jpeg_create_decompress(&info);
    jpeg_mem_src(&info, data, static_cast<unsigned long>(size));
    if (jpeg_read_header(&info, TRUE) != JPEG_HEADER_OK) {
        std::snprintf(reason, reasonSize, "the JPEG holds no image");
        jpeg_destroy_decompress(&info);
        return false;
    }
    header.width = int(std::min<JDIMENSION>(info.image_width, INT32_MAX));
    header.height = int(std::min<JDIMENSION>(info.image_height, INT32_MAX));
    header.colourSpace = info.jpeg_color_space;
    if (jpeg_has_multiple_scans(&info)) {
        // libjpeg pads each component to whole blocks of its sampling factors.
        const auto roundUp = [](std::int64_t n, std::int64_t step) { return (n + step - 1) / step * step; };
        for (int c = 0; c < info.num_components; ++c) {
            const jpeg_component_info& component = info.comp_info[c];
            header.coefficientBytes += roundUp(component.width_in_blocks, component.h_samp_factor) *
                                       roundUp(component.height_in_blocks, component.v_samp_factor) *
                                       std::int64_t(DCTSIZE2 * sizeof(JCOEF));
        }
    }
    jpeg_destroy_decompress(&info);
    return true;
}

// Decodes into `out` (width x height, filled white beforehand). On an error part
// way, the rows decoded so far stay and the rest stays white; libjpeg itself
// fills damaged blocks it can step over. A file of many scans is read scan by
// scan and drawn from the scans read when the end or the scan limit comes.
void DecodeJpeg(const unsigned char* data, std::size_t size, TBitmap& out)
{
    // Whatever the check at load missed, libjpeg refuses with an error rather
    // than take more than the budget leaves it.
    const long workBytes =
        long(PictureBytes - std::int64_t(size) - std::int64_t(out.Width()) * out.Height() * 4);
    jpeg_decompress_struct info;
    JpegErrors errors;
    UseJpegErrors(info, errors);
    if (setjmp(errors.jump)) {
        jpeg_destroy_decompress(&info);
        return;
    }
    jpeg_create_decompress(&info);
    // Past this, libjpeg refuses with an error instead of taking more.
    info.mem->max_memory_to_use = std::max(workBytes, 1L);
    jpeg_mem_src(&info, data, static_cast<unsigned long>(size));
    if (jpeg_read_header(&info, TRUE) != JPEG_HEADER_OK) {
        jpeg_destroy_decompress(&info);
        return;
    }
    // Four bytes a pixel in the order that makes one 0x??RRGGBB word on this machine.
    info.out_color_space = std::endian::native == std::endian::little ? JCS_EXT_BGRX : JCS_EXT_XRGB;
    const bool manyScans = jpeg_has_multiple_scans(&info);
    info.buffered_image = manyScans;
    jpeg_start_decompress(&info);
    if (int(info.output_width) != out.Width() || int(info.output_height) != out.Height() ||
        info.output_components != 4) {
        jpeg_destroy_decompress(&info);
        return;
    }
    if (manyScans) {
        int status = JPEG_SUSPENDED;
        while (status != JPEG_REACHED_EOI && info.input_scan_number <= MaxScans)
            status = jpeg_consume_input(&info);
        // Stopped at the header of a scan past the limit, none of whose data was read.
        const int lastScan = status == JPEG_REACHED_EOI ? info.input_scan_number : MaxScans;
        jpeg_start_output(&info, lastScan);
    }
    while (info.output_scanline < info.output_height) {
        TColor* row = out.ScanLine(int(info.output_scanline));
        JSAMPROW rows[1] = {reinterpret_cast<JSAMPROW>(row)};
        if (jpeg_read_scanlines(&info, rows, 1) != 1) break;
        for (int x = 0; x < out.Width(); ++x) row[x] &= 0xFFFFFF;
    }
    jpeg_destroy_decompress(&info);
}

}  // namespace

TJPEGImage::TJPEGImage() = default;

TJPEGImage::~TJPEGImage() = default;

void TJPEGImage::LoadFromFile(const std::string& fileName)
{
    Load(ReadPictureFile(fileName), fileName);
}

void TJPEGImage::LoadFromMemory(const void* data, std::size_t size, const std::string& name)
{
    const auto* bytes = static_cast<const unsigned char*>(data);
    Load(std::vector<unsigned char>(bytes, bytes + size), name);
}

void TJPEGImage::Load(std::vector<unsigned char> bytes, const std::string& name)
{
    if (bytes.empty()) throw ELoadError(name, "the file is empty");
    JpegHeader header;
    char reason[JMSG_LENGTH_MAX + 64] = {};
    if (!ReadJpegHeader(bytes.data(), bytes.size(), header, reason, sizeof reason)) {
        throw ELoadError(name, std::string("no readable JPEG header: ") + reason);
    }
    // Refused now rather than at the first drawing, in the middle of a game.
    if (const std::string overBudget = PixelsOverBudget("JPEG", header.width, header.height);
        !overBudget.empty())
        throw ELoadError(name, overBudget);
    if (const std::int64_t needs = DecodingBytes(header, bytes.size());
        needs + JpegSmallBuffers > PictureBytes) {
        throw ELoadError(name, "the JPEG of " + std::to_string(header.width) + " x " +
                                   std::to_string(header.height) + " pixels needs " +
                                   std::to_string(needs >> 20) + " MiB to decode, more than the " +
                                   std::to_string(PictureBytes >> 20) + " MiB a picture may take");
    }
    if (header.colourSpace != JCS_GRAYSCALE && header.colourSpace != JCS_YCbCr &&
        header.colourSpace != JCS_RGB) {
        throw ELoadError(name, "unsupported JPEG colour space (CMYK?)");
    }
    width_ = header.width;
    height_ = header.height;
    fileName_ = name;
    data_ = std::move(bytes);
    decoded_.reset();
    decodedOnce_ = false;
    stretched_ = TBitmap();
}

const TBitmap* TJPEGImage::Pixels()
{
    if (Empty()) return nullptr;
    if (!decoded_) {
        auto bitmap = std::make_unique<TBitmap>(width_, height_);
        DecodeJpeg(data_.data(), data_.size(), *bitmap);
        decoded_ = std::move(bitmap);
        decodedOnce_ = true;
    }
    return decoded_.get();
}
