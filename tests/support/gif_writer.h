#pragma once
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "platform/bitmap32.h"

// GIF output: one image whose palette holds the bitmap's distinct colours. Pixels whose alpha
// byte is 0 become the transparent colour; every other pixel is taken as opaque. Encoding fails
// (and says why in *error) for an empty bitmap, more than 256 colours, or a side above 65535.
std::optional<std::vector<uint8_t>> EncodeGif(const Bitmap32& bitmap, std::string* error = nullptr);

// EncodeGif written to a file.
[[nodiscard]] bool WriteGif(const std::filesystem::path& file, const Bitmap32& bitmap,
                            std::string* error = nullptr);
