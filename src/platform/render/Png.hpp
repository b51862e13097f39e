#pragma once
// PNG files of RGBA images: writing screenshots and reading them back in tests and tools.
#include <filesystem>
#include <string>
#include <vector>

#include "platform/render/RenderTypes.hpp"

namespace engine {

/// Encodes an image as PNG bytes (8-bit RGBA, no interlace).
std::vector<uint8_t> EncodePng(const RgbaImage& image);
/// Writes an image as a PNG file; false (with the reason in `error`) when it cannot be written.
bool WritePng(const std::filesystem::path& file, const RgbaImage& image, std::string* error = nullptr);
/// Decodes 8-bit RGB or RGBA, grey or grey-alpha PNG bytes (no interlace); false on anything else.
bool DecodePng(const std::vector<uint8_t>& bytes, RgbaImage& out, std::string* error = nullptr);
/// Reads a PNG file through DecodePng.
bool ReadPng(const std::filesystem::path& file, RgbaImage& out, std::string* error = nullptr);

}  // namespace engine
