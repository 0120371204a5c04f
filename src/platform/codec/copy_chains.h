#pragma once
// Copies found by chains of earlier positions with the same first bytes, where those are few.
#include <cstddef>
#include <cstdint>
#include <span>

#include "platform/codec.h"
#include "platform/codec/arena.h"
#include "platform/codec/scratch.h"

namespace codec {

// Earlier positions by a hash of their first three bytes: for each position, the latest earlier
// one in its bucket, and each bucket's latest. The inverted copies' search builds them as it
// goes, and the plain copies' search walks them from each position's own bucket.
struct TripleChains {
    static constexpr size_t kBucketBits = 16;
    static constexpr size_t kBuckets = size_t{1} << kBucketBits;
    // Positions in 16 bits: the last one that starts a triple is below $FFFF, which ends a chain.
    static constexpr uint16_t kEnd = UINT16_MAX;
    static uint32_t Key(const uint8_t* d, size_t i) {
        return uint32_t{d[i]} | uint32_t{d[i + 1]} << 8 | uint32_t{d[i + 2]} << 16;
    }
    // A product that differs for every key: its upper half is the bucket, its lower half the tag,
    // so two positions of a bucket start with the same triple exactly where their tags agree.
    static uint32_t Hash(uint32_t key) { return key * 0x9E3779B1u; }
    static uint32_t Bucket(uint32_t hash) { return hash >> (32 - kBucketBits); }
    static uint16_t Tag(uint32_t hash) { return static_cast<uint16_t>(hash); }
    // One of 8 bits by the tag's top three: a bucket's summary holds those of its positions, so a
    // triple whose bit is not there starts none of them.
    static uint8_t SummaryBit(uint32_t hash) { return static_cast<uint8_t>(1u << (Tag(hash) >> 13)); }
    // The bucket and the tag make up the whole hash, so that equal tags in a bucket mean equal
    // triples; and the pairs' search keeps a position's previous pair in the buckets' memory.
    static_assert(kBucketBits == 16, "the bucket and the tag are the hash's two halves");
    static_assert(kBuckets >= kCodecMaxSize, "the buckets' memory holds a word per position");
    // A plain copies' walk that may find a source, or passes by too many to count in a byte.
    static constexpr uint8_t kWalk = UINT8_MAX;

    explicit TripleChains(Alloc a) : buckets(a), links(a), summary(a), passes(a) {}
    // Each bucket's latest position in the lower half and how many positions it holds in the
    // upper half, so that a position reads and writes one place of its bucket. The plain copies'
    // search takes this memory over for its pairs' chains.
    Vec<uint32_t> buckets;
    // Each position's tag in the upper half and the latest earlier position of its bucket in the
    // lower half: a walk down a chain reads one place per position, and no data.
    Vec<uint32_t> links;
    // Each bucket's summary bits of its positions' triples, so that a walk that could find none
    // is not taken.
    Vec<uint8_t> summary;
    // For each position, how many earlier positions of its bucket its plain copies' walk passes by
    // where none of them starts with its triple (kWalk otherwise): that walk is not taken.
    Vec<uint8_t> passes;
    // Earlier positions in their own bucket, summed over the positions no fill covers.
    size_t plainVisits = 0;
};

// An inverted copy matters to the parse only from 3 bytes on: a word fill covers 2 at every
// position but the last. Where few positions have an earlier inverted 3-byte match and those
// matches are few, every one is tried: each position's longest inverted copies are the longest
// of them (the nearest source wins a tie). Builds `chains` as it goes. Returns false, having set
// nothing that counts, where that would take longer than a suffix sort of the inverted data too.
bool FindInvertedCopiesByTriples(std::span<const uint8_t> data, Scratch& w, TripleChains& chains);

// Where few positions share their first three bytes with earlier ones, and few their first two
// with the 255 before them, every such earlier position is tried in place of the suffix array:
// that gives each position the same longest copies and sources as the array's neighbours,
// wherever they count. An absolute copy counts from 3 bytes on (a word fill covers 2), a relative
// one where it is longer than the fills of one operand byte; copies that do not count are left at
// 0. Works in the memory of the chains' buckets. Returns false, having set nothing that
// counts, where that would take longer than the sort.
bool FindCopiesByChains(std::span<const uint8_t> data, Scratch& w, TripleChains& chains);

} // namespace codec
