#pragma once
// The chunk layout and commands of the compressed format.
#include <cstddef>
#include <cstdint>

// Chunk layout of the format:
//   one-byte header  CCCLLLLL            command 0-6, length 1-32
//   two-byte header  111CCCLL LLLLLLLL   command 0-7, length 1-1024
//   $FF              end of block (tested before anything else)

namespace codec {

// For the few small functions the copy search calls for every position.
// For the rare paths, kept out of the loops that call them.
#if defined(__GNUC__)
#define CODEC_ALWAYS_INLINE [[gnu::always_inline]] inline
#define CODEC_NEVER_INLINE [[gnu::noinline]]
#else
#define CODEC_ALWAYS_INLINE inline
#define CODEC_NEVER_INLINE
#endif

constexpr uint8_t kEndMark = 0xFF;
constexpr uint8_t kLongHeaderTag = 0xE0;
constexpr size_t kShortMaxLength = 32;
constexpr size_t kLongMaxLength = 1024;
// A two-byte command-7 header for a longer run would start with $FF, the end mark.
constexpr size_t kRelativeInvertedMaxLength = 768;
constexpr size_t kMaxDistance = 255;

enum Command : unsigned {
    kLiteral = 0,
    kByteFill = 1,
    kWordFill = 2,
    kIncreasingFill = 3,
    kCopy = 4,
    kInvertedCopy = 5,
    kRelativeCopy = 6,
    kRelativeInvertedCopy = 7,
};

} // namespace codec
