/*
 * Enlarges a 16-bit picture by a whole factor onto a surface of 2, 3 or 4 byte pixels and blackens
 * what lies around it. The public calls all end in ScaleInto, which picks between the plain Scale
 * and, on x86, ScaleByRows with a row builder and a row writer. ScaleByRows builds each row in a
 * buffer and streams it out; given the previous picture, it writes only the groups of pixels that
 * changed and reports their areas. Colours come from a table of 65536 entries, or from shifts when
 * the target carries a valid DirectFormat, which FindDirectFormat derives by checking that the
 * shifts reproduce the whole table.
 */
#include "platform/kit/FrameScaler.h"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstring>

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#define TATTOO_SCALER_X86 1
#endif

namespace port::kit {
namespace {

// Copying bytes instead of storing through a wider pointer lets `out` have any alignment, which
// three-byte pixels need. Two-byte pixels keep the low 16 bits of the value.
template <int Bytes> inline void Put(std::uint8_t* out, std::uint32_t value) {
    if constexpr (Bytes == 4) {
        std::memcpy(out, &value, 4);
    } else if constexpr (Bytes == 2) {
        const auto v16 = static_cast<std::uint16_t>(value);
        std::memcpy(out, &v16, 2);
    } else {
        // Three-byte pixels hold the value's low three bytes in memory order.
        if constexpr (std::endian::native == std::endian::little) {
            std::memcpy(out, &value, 3);
        } else {
            // On a big-endian machine the unused high byte comes first, so it is skipped:
            // 0x00112233 is stored as 11 22 33 here and as 33 22 11 in the branch above.
            std::memcpy(out, reinterpret_cast<const std::uint8_t*>(&value) + 1, 3);
        }
    }
}

template <int Bytes> void FillRun(std::uint8_t* out, int count, std::uint32_t value) {
    // A count of zero writes nothing, which Scale relies on when the picture touches a side of the
    // surface.
    for (int i = 0; i < count; ++i) {
        Put<Bytes>(out, value);
        out += Bytes;
    }
}

// One picture row shown whole, each pixel `S` times (or `s` times when S is 0): the common case,
// without the per-pixel test of the visible part.
template <int Bytes, int S>
void PutWholeRow(std::uint8_t* p, const std::uint16_t* src, const std::uint32_t* table, int s) {
    // With S above 0 the count is a compile-time constant, so the compiler can unroll the inner
    // loop; S of 0 leaves it to the run-time `s`.
    const int repeat = S > 0 ? S : s;
    for (int sx = 0; sx < kPictureWidth; ++sx) {
        const std::uint32_t value = table[src[sx]];
        for (int k = 0; k < repeat; ++k) {
            Put<Bytes>(p, value);
            p += Bytes;
        }
    }
}

template <int Bytes>
void PutWholeRow(std::uint8_t* p, const std::uint16_t* src, const std::uint32_t* table, int s) {
    // Turns the run-time scale into a template argument once per row instead of testing it per
    // pixel. The two-argument calls can only mean the template above, as this one takes just
    // Bytes. Scales from 5 up share the general loop.
    switch (s) {
    case 1:
        PutWholeRow<Bytes, 1>(p, src, table, s);
        break;
    case 2:
        PutWholeRow<Bytes, 2>(p, src, table, s);
        break;
    case 3:
        PutWholeRow<Bytes, 3>(p, src, table, s);
        break;
    case 4:
        PutWholeRow<Bytes, 4>(p, src, table, s);
        break;
    default:
        PutWholeRow<Bytes, 0>(p, src, table, s);
        break;
    }
}

template <int Bytes>
void Scale(const std::uint16_t* frame, const std::uint32_t* table, std::uint32_t black,
           const ScaleTarget& target, const Letterbox& box, VisibleRect visible) {
    const int s = box.scale;
    const int width = target.width;
    const int height = target.height;
    // The picture's columns and rows on the surface, cut to it.
    const int x0 = std::clamp(box.left, 0, width);
    // The lower limit x0 keeps x1 from falling below it, so a picture wholly off the surface gives
    // an empty range rather than a negative one. With box.left at -10, x0 is 0 and the first ten
    // enlarged columns are cut.
    const int x1 = std::clamp(box.left + kPictureWidth * s, x0, width);
    const int y0 = std::clamp(box.top, 0, height);
    const int y1 = std::clamp(box.top + kPictureHeight * s, y0, height);
    const std::size_t rowBytes = static_cast<std::size_t>(width) * Bytes;
    auto row = [&](int y) { return target.pixels + static_cast<std::ptrdiff_t>(y) * target.pitch; };

    // Bars above and below: one black row, copied.
    const int firstBar = y0 > 0 ? 0 : (y1 < height ? y1 : -1);
    if (firstBar >= 0) {
        FillRun<Bytes>(row(firstBar), width, black);
        for (int y = 0; y < height; ++y) {
            if ((y < y0 || y >= y1) && y != firstBar) {
                std::memcpy(row(y), row(firstBar), rowBytes);
            }
        }
    }

    const VisibleRect shown = ClipToPicture(visible);
    // Only the columns matter here: rows cut at the top or bottom are dealt with by `top` and
    // `bottom` below.
    const bool unclipped = box.left >= 0 && box.left + kPictureWidth * s <= width;
    for (int sy = 0; sy < kPictureHeight; ++sy) {
        // At scale 3 with box.top at -4, picture row 0 would cover rows -4 to -2 and is skipped,
        // while row 1 would cover -1 to 1 and keeps surface rows 0 and 1.
        const int top = std::max(box.top + sy * s, y0);
        const int bottom = std::min(box.top + (sy + 1) * s, y1);
        if (top >= bottom) {
            continue;
        }
        // The picture row is drawn once, in its first surface row, with its side bars; the loop at
        // the end copies that complete row to the others.
        std::uint8_t* out = row(top);
        FillRun<Bytes>(out, x0, black);
        FillRun<Bytes>(out + static_cast<std::ptrdiff_t>(x1) * Bytes, width - x1, black);
        const bool rowShown = sy >= shown.y && sy < shown.y + shown.height;
        const std::uint16_t* src = frame + static_cast<std::ptrdiff_t>(sy) * kPictureWidth;
        const bool wholeRow = rowShown && shown.x == 0 && shown.width == kPictureWidth;
        if (unclipped && wholeRow) {
            PutWholeRow<Bytes>(out + static_cast<std::ptrdiff_t>(box.left) * Bytes, src, table, s);
        } else if (unclipped) {
            std::uint8_t* p = out + static_cast<std::ptrdiff_t>(box.left) * Bytes;
            for (int sx = 0; sx < kPictureWidth; ++sx) {
                const bool on = rowShown && sx >= shown.x && sx < shown.x + shown.width;
                // Picture pixels outside the visible part are painted black rather than skipped,
                // so nothing of an earlier frame stays there.
                const std::uint32_t value = on ? table[src[sx]] : black;
                for (int k = 0; k < s; ++k) {
                    Put<Bytes>(p, value);
                    p += Bytes;
                }
            }
        } else {
            for (int sx = 0; sx < kPictureWidth; ++sx) {
                const bool on = rowShown && sx >= shown.x && sx < shown.x + shown.width;
                const std::uint32_t value = on ? table[src[sx]] : black;
                for (int k = 0; k < s; ++k) {
                    const int ox = box.left + sx * s + k;
                    // The picture sticks out at a side here, so each enlarged column is tested on
                    // its own; a pixel cut by the edge still shows its remaining columns.
                    if (ox >= x0 && ox < x1) {
                        Put<Bytes>(out + static_cast<std::ptrdiff_t>(ox) * Bytes, value);
                    }
                }
            }
        }
        for (int y = top + 1; y < bottom; ++y) {
            std::memcpy(row(y), out, rowBytes);
        }
    }
}

// RGB565 widened as the colour table widens it, at the format's bit positions.
inline std::uint32_t Widen(std::uint32_t v, const DirectFormat& f) {
    // Red is not masked, so `v` must stay below 65536. Repeating the top bits at the bottom
    // spreads a channel over the full 8-bit range: 31 becomes 248 | 7 = 255, 16 becomes 128 | 4 =
    // 132, and a green of 32 becomes 128 | 2 = 130.
    const std::uint32_t r = v >> 11;
    const std::uint32_t g = (v >> 5) & 0x3F;
    const std::uint32_t b = v & 0x1F;
    return (r << 3 | r >> 2) << f.redShift | (g << 2 | g >> 4) << f.greenShift |
           (b << 3 | b >> 2) << f.blueShift | f.fixedBits;
}

// The 8-bit channel's position in a table entry that holds only it (at full strength) over the
// constant bits; -1 when it is not a whole byte.
int ChannelShift(std::uint32_t entry, std::uint32_t fixedBits) {
    // The exclusive or leaves the bits in which the entry differs from the constant ones:
    // 0xFFFF0000 over 0xFF000000 gives 0x00FF0000, hence shift 16.
    const std::uint32_t channel = entry ^ fixedBits;
    for (int shift = 0; shift <= 24; shift += 8) {
        // The second test is needed because a constant bit that the entry clears also shows up as
        // a difference: entry 0 over 0xFF000000 would otherwise pass as a channel at shift 24.
        if (channel == 0xFFu << shift && (fixedBits & channel) == 0) {
            return shift;
        }
    }
    return -1;
}

// The areas a scale changed, at most kMaxChangedAreas, rows in order.
class ChangedAreas {
  public:
    // Emptying the caller's list first means that a call which draws nothing reports no areas.
    // Only a reference is kept, so the list has to outlive this object.
    explicit ChangedAreas(std::vector<SurfaceArea>& areas) : areas_(areas) { areas_.clear(); }
    // Joins the area to the last one when it starts within `mergeRows` rows of its end or no
    // more areas may be added.
    void Add(SurfaceArea area, int mergeRows) {
        // Areas must come from top to bottom for the gap to mean anything. With mergeRows 12 and a
        // last bottom of 30, an area starting at 40 is joined and one starting at 50 is added.
        // Once the list is full, the last area grows instead, so no change goes unreported.
        if (!areas_.empty() && (area.top - areas_.back().bottom <= mergeRows ||
                                areas_.size() >= static_cast<std::size_t>(kMaxChangedAreas))) {
            SurfaceArea& last = areas_.back();
            // The joined area is the box around both, so it may also cover rows and columns that
            // did not change.
            last.left = std::min(last.left, area.left);
            last.right = std::max(last.right, area.right);
            last.top = std::min(last.top, area.top);
            last.bottom = std::max(last.bottom, area.bottom);
            return;
        }
        areas_.push_back(area);
    }

  private:
    std::vector<SurfaceArea>& areas_;
};

#if defined(TATTOO_SCALER_X86)

// The fast paths take the common case only: 4-byte pixels, the whole picture inside the surface
// and shown whole. Everything else keeps the plain path.
bool RowsApply(const ScaleTarget& target, const Letterbox& box, VisibleRect visible) {
    // The row code writes without clipping, so each edge of the picture must already lie inside
    // the surface. The pixels must sit on 4-byte boundaries because the stream functions advance
    // by whole pixels and could not otherwise reach the alignment their wide stores need.
    const VisibleRect shown = ClipToPicture(visible);
    return target.bytesPerPixel == 4 && target.pitch % 4 == 0 &&
           reinterpret_cast<std::uintptr_t>(target.pixels) % 4 == 0 && box.scale >= 1 &&
           box.left >= 0 && box.top >= 0 && box.left + kPictureWidth * box.scale <= target.width &&
           box.top + kPictureHeight * box.scale <= target.height &&
           target.pitch >= target.width * 4 && shown.x == 0 && shown.y == 0 &&
           shown.width == kPictureWidth && shown.height == kPictureHeight;
}

// Picture pixels compared, and written again when they differ, together: eight widen to a
// whole number of 32-byte stores at every scale.
constexpr int kGroup = 8;
// The picture width has to be a multiple of eight: the division drops a remainder, whose pixels
// would never be compared, and WidenRowAvx2 reads whole groups of eight.
constexpr int kGroups = kPictureWidth / kGroup;
static_assert(kGroups <= 32, "a row's groups fit one mask");

// Changed rows this close (picture rows) go into one area: each area is one request to the
// display server.
constexpr int kMergeRows = 4;

// Bit g is set when the row's pixels [8g, 8g + 8) differ.
std::uint32_t ChangedGroups(const std::uint16_t* now, const std::uint16_t* before) {
    std::uint32_t groups = 0;
    for (int g = 0; g < kGroups; ++g) {
        // Sixteen bytes are compared at a time. A difference in pixel 19 alone falls into group 2
        // and gives the mask 4.
        if (std::memcmp(now + g * kGroup, before + g * kGroup, kGroup * 2) != 0) {
            groups |= 1u << g;
        }
    }
    return groups;
}

// One picture row, each pixel `S` times (or `s` times when S is 0), from the table.
template <int S>
void WidenRowFromTable(std::uint32_t* out, const std::uint16_t* src, const std::uint32_t* table,
                       int s) {
    const int repeat = S > 0 ? S : s;
    for (int sx = 0; sx < kPictureWidth; ++sx) {
        const std::uint32_t value = table[src[sx]];
        for (int k = 0; k < repeat; ++k) {
            *out++ = value;
        }
    }
}

void WidenRowFromTable(std::uint32_t* out, const std::uint16_t* src, const std::uint32_t* table,
                       int s) {
    // Calls without a template argument come here, since S cannot be deduced; those with one pick
    // the template above. Scales outside 1 to 6 use the run-time count.
    switch (s) {
    case 1:
        WidenRowFromTable<1>(out, src, table, s);
        break;
    case 2:
        WidenRowFromTable<2>(out, src, table, s);
        break;
    case 3:
        WidenRowFromTable<3>(out, src, table, s);
        break;
    case 4:
        WidenRowFromTable<4>(out, src, table, s);
        break;
    case 5:
        WidenRowFromTable<5>(out, src, table, s);
        break;
    case 6:
        WidenRowFromTable<6>(out, src, table, s);
        break;
    default:
        WidenRowFromTable<0>(out, src, table, s);
        break;
    }
}

// The row of picture pixels converted four at a time, before they are widened.
void ConvertRowSse2(std::uint32_t* out, const std::uint16_t* src, const DirectFormat& f) {
    // The channel positions are known only at run time, so the counts sit in registers for the
    // variable shifts. They must come from a valid format, as -1 marks a channel that was not
    // found.
    const __m128i redShift = _mm_cvtsi32_si128(f.redShift);
    const __m128i greenShift = _mm_cvtsi32_si128(f.greenShift);
    const __m128i blueShift = _mm_cvtsi32_si128(f.blueShift);
    const __m128i fixed = _mm_set1_epi32(static_cast<int>(f.fixedBits));
    const __m128i low6 = _mm_set1_epi32(0x3F);
    const __m128i low5 = _mm_set1_epi32(0x1F);
    const __m128i zero = _mm_setzero_si128();
    for (int sx = 0; sx < kPictureWidth; sx += 4) {
        // Eight bytes, four pixels, are loaded and interleaved with zeros, giving four 32-bit
        // lanes. With the upper halves zero, red needs no mask after its shift.
        const __m128i p = _mm_unpacklo_epi16(
            _mm_loadl_epi64(reinterpret_cast<const __m128i*>(src + sx)), zero);
        const __m128i r = _mm_srli_epi32(p, 11);
        const __m128i g = _mm_and_si128(_mm_srli_epi32(p, 5), low6);
        const __m128i b = _mm_and_si128(p, low5);
        // The same widening as in Widen, four lanes at once. The two must agree, because
        // FindDirectFormat checks the table against Widen only.
        const __m128i r8 = _mm_or_si128(_mm_slli_epi32(r, 3), _mm_srli_epi32(r, 2));
        const __m128i g8 = _mm_or_si128(_mm_slli_epi32(g, 2), _mm_srli_epi32(g, 4));
        const __m128i b8 = _mm_or_si128(_mm_slli_epi32(b, 3), _mm_srli_epi32(b, 2));
        const __m128i v =
            _mm_or_si128(_mm_or_si128(_mm_sll_epi32(r8, redShift), _mm_sll_epi32(g8, greenShift)),
                         _mm_or_si128(_mm_sll_epi32(b8, blueShift), fixed));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + sx), v);
    }
}

template <int S> void RepeatRow(std::uint32_t* out, const std::uint32_t* row, int s) {
    const int repeat = S > 0 ? S : s;
    for (int sx = 0; sx < kPictureWidth; ++sx) {
        for (int k = 0; k < repeat; ++k) {
            *out++ = row[sx];
        }
    }
}

void RepeatRow(std::uint32_t* out, const std::uint32_t* row, int s) {
    switch (s) {
    case 1:
        // At scale 1 the converted row already is the output.
        std::memcpy(out, row, kPictureWidth * 4);
        break;
    case 2:
        RepeatRow<2>(out, row, s);
        break;
    case 3:
        RepeatRow<3>(out, row, s);
        break;
    case 4:
        RepeatRow<4>(out, row, s);
        break;
    case 6:
        RepeatRow<6>(out, row, s);
        break;
    default:
        RepeatRow<0>(out, row, s);
        break;
    }
}

// Streaming stores: the display server reads the surface between two frames, so writing it
// through the cache first fetches every line back from wherever the server left it. In a window
// at scale 6 streaming took the game from 3.8 to 3.3 % of a core, at scale 3 from 2.0-2.3 to
// 1.6-1.7 %. (A benchmark that scales into the same memory again and again keeps it in this
// core's cache and favours plain stores.)
void StreamRow128(std::uint8_t* dst, const std::uint32_t* src, int count) {
    int i = 0;
    // The streaming store faults on an address that is not a multiple of 16, so single pixels are
    // copied up to the first boundary. For ten pixels starting 4 bytes past a boundary that is
    // three here, four in one store, and three in the tail.
    while (i < count && reinterpret_cast<std::uintptr_t>(dst + i * 4) % 16 != 0) {
        std::memcpy(dst + i * 4, src + i, 4);
        ++i;
    }
    // Only the destination is aligned by now; the source offset follows from it, hence the
    // unaligned load.
    for (; i + 4 <= count; i += 4) {
        _mm_stream_si128(reinterpret_cast<__m128i*>(dst + i * 4),
                         _mm_loadu_si128(reinterpret_cast<const __m128i*>(src + i)));
    }
    if (i < count) {
        std::memcpy(dst + i * 4, src + i, static_cast<std::size_t>(count - i) * 4);
    }
}

// The attribute lets this one function use wider instructions than the rest of the build allows,
// so it may be called only after CpuHasAvx2 has said yes. It works like StreamRow128, with eight
// pixels per store and 32-byte boundaries.
__attribute__((target("avx2"))) void StreamRow256(std::uint8_t* dst, const std::uint32_t* src,
                                                  int count) {
    int i = 0;
    while (i < count && reinterpret_cast<std::uintptr_t>(dst + i * 4) % 32 != 0) {
        std::memcpy(dst + i * 4, src + i, 4);
        ++i;
    }
    for (; i + 8 <= count; i += 8) {
        _mm256_stream_si256(reinterpret_cast<__m256i*>(dst + i * 4),
                            _mm256_loadu_si256(reinterpret_cast<const __m256i*>(src + i)));
    }
    if (i < count) {
        std::memcpy(dst + i * 4, src + i, static_cast<std::size_t>(count - i) * 4);
    }
}

constexpr int kMaxVectorScale = 16;

// One picture row converted eight pixels at a time and widened `s` times by permutes: output
// vector c of a group of eight holds input pixels (8c + i) / s.
__attribute__((target("avx2"))) void WidenRowAvx2(std::uint32_t* out, const std::uint16_t* src,
                                                  const DirectFormat& f, int s,
                                                  const std::int32_t* spread) {
    const __m128i redShift = _mm_cvtsi32_si128(f.redShift);
    const __m128i greenShift = _mm_cvtsi32_si128(f.greenShift);
    const __m128i blueShift = _mm_cvtsi32_si128(f.blueShift);
    const __m256i fixed = _mm256_set1_epi32(static_cast<int>(f.fixedBits));
    const __m256i low6 = _mm256_set1_epi32(0x3F);
    const __m256i low5 = _mm256_set1_epi32(0x1F);
    for (int sx = 0; sx < kPictureWidth; sx += 8) {
        // Eight 16-bit pixels are widened to eight 32-bit lanes with zeros above, so the channel
        // steps match those of ConvertRowSse2.
        const __m256i p =
            _mm256_cvtepu16_epi32(_mm_loadu_si128(reinterpret_cast<const __m128i*>(src + sx)));
        const __m256i r = _mm256_srli_epi32(p, 11);
        const __m256i g = _mm256_and_si256(_mm256_srli_epi32(p, 5), low6);
        const __m256i b = _mm256_and_si256(p, low5);
        const __m256i r8 = _mm256_or_si256(_mm256_slli_epi32(r, 3), _mm256_srli_epi32(r, 2));
        const __m256i g8 = _mm256_or_si256(_mm256_slli_epi32(g, 2), _mm256_srli_epi32(g, 4));
        const __m256i b8 = _mm256_or_si256(_mm256_slli_epi32(b, 3), _mm256_srli_epi32(b, 2));
        const __m256i v = _mm256_or_si256(
            _mm256_or_si256(_mm256_sll_epi32(r8, redShift), _mm256_sll_epi32(g8, greenShift)),
            _mm256_or_si256(_mm256_sll_epi32(b8, blueShift), fixed));
        // Eight input pixels fill exactly 8 * s output pixels, that is `s` full vectors, so the
        // groups neither overlap nor leave gaps.
        std::uint32_t* o = out + static_cast<std::ptrdiff_t>(sx) * s;
        for (int c = 0; c < s; ++c) {
            // At scale 3 the three index vectors are 0 0 0 1 1 1 2 2, then 2 3 3 3 4 4 4 5, then 5
            // 5 6 6 6 7 7 7. The permute can take any of the eight lanes, also across the two
            // halves of the register.
            const __m256i index =
                _mm256_loadu_si256(reinterpret_cast<const __m256i*>(spread + c * 8));
            _mm256_storeu_si256(reinterpret_cast<__m256i*>(o + c * 8),
                                _mm256_permutevar8x32_epi32(v, index));
        }
    }
}

// The surface row by row: each distinct row is built once in a buffer that stays in the cache
// (bars black, the picture widened) and streamed to every surface row that shows it. Given the
// picture the surface holds already, only the rows and groups that differ are built and written.
template <typename BuildRow, typename WriteRow>
void ScaleByRows(const std::uint16_t* frame, const std::uint16_t* before, std::uint32_t black,
                 const ScaleTarget& target, const Letterbox& box, BuildRow build, WriteRow write,
                 ChangedAreas* changed) {
    const int s = box.scale;
    // Kept between calls to save allocations, and one per thread so that two threads scaling at
    // once do not share it.
    thread_local std::vector<std::uint32_t> buffer;
    // Refilled on every call because the box may have moved since the last one. The builders write
    // only the picture's columns, so the side bars stay black for all rows.
    buffer.assign(static_cast<std::size_t>(target.width), black);
    auto row = [&](int y) { return target.pixels + static_cast<std::ptrdiff_t>(y) * target.pitch; };
    std::uint32_t* picture = buffer.data() + box.left;
    if (before == nullptr) {
        const int pictureBottom = box.top + kPictureHeight * s;
        // The bars have to be written before the first build, while the whole buffer is still
        // black.
        for (int y = 0; y < box.top; ++y) {
            write(row(y), buffer.data(), target.width);
        }
        for (int y = pictureBottom; y < target.height; ++y) {
            write(row(y), buffer.data(), target.width);
        }
        for (int sy = 0; sy < kPictureHeight; ++sy) {
            build(picture, frame + static_cast<std::ptrdiff_t>(sy) * kPictureWidth);
            const int top = box.top + sy * s;
            for (int y = top; y < top + s; ++y) {
                write(row(y), buffer.data(), target.width);
            }
        }
        if (changed != nullptr) {
            changed->Add(SurfaceArea{0, 0, target.width, target.height}, 0);
        }
    } else {
        // In this branch the bars are not touched: the surface must already show `before` in the
        // same box and colours. `changed` must not be null here, which holds because only
        // ScaleFrameChanges passes a previous picture.
        const int groupWidth = kGroup * s; // surface pixels
        for (int sy = 0; sy < kPictureHeight; ++sy) {
            const std::uint16_t* src = frame + static_cast<std::ptrdiff_t>(sy) * kPictureWidth;
            std::uint32_t groups =
                ChangedGroups(src, before + static_cast<std::ptrdiff_t>(sy) * kPictureWidth);
            if (groups == 0) {
                continue;
            }
            // The whole row is built even for one changed group; the saving lies in the writes to
            // the surface.
            build(picture, src);
            const int top = box.top + sy * s;
            // The area runs from the first to the last changed group. For groups 3, 5 and 6 (mask
            // 104) at scale 2 it spans 48 to 112 pixels from the picture's left edge, including
            // the unchanged group 4.
            const int first = std::countr_zero(groups);
            const int last = 31 - std::countl_zero(groups);
            changed->Add(SurfaceArea{box.left + first * groupWidth, top,
                                     box.left + (last + 1) * groupWidth, top + s},
                         kMergeRows * s);
            while (groups != 0) {
                // Takes one run of neighbouring groups per turn. Mask 104 gives start 3 and end 4,
                // leaving 96, then start 5 and end 7, leaving 0, so group 4 is not written.
                const int start = std::countr_zero(groups);
                const int end = start + std::countr_one(groups >> start);
                // Shifting a 32-bit value by 32 is undefined, so a run that reaches the top bit
                // ends the loop by setting zero directly.
                groups = end >= 32 ? 0 : groups & ~((1u << end) - 1u);
                const int x = box.left + start * groupWidth;
                const int count = (end - start) * groupWidth;
                for (int y = top; y < top + s; ++y) {
                    // Surface and buffer use the same column `x`, since the buffer holds a full
                    // surface row with its left bar.
                    write(row(y) + static_cast<std::ptrdiff_t>(x) * 4, buffer.data() + x, count);
                }
            }
        }
    }
    _mm_sfence(); // the streamed rows are in memory before the surface is handed on
}

bool CpuHasAvx2() {
    // The static initialiser asks the processor once; later calls return the stored answer.
    static const bool has = [] {
        __builtin_cpu_init();
        return __builtin_cpu_supports("avx2") != 0;
    }();
    return has;
}

#endif

} // namespace

DirectFormat FindDirectFormat(const std::vector<std::uint32_t>& table) {
    DirectFormat f;
    // The table is indexed by every 16-bit pixel value, so any other size cannot be checked and is
    // refused before the first access.
    if (table.size() != 65536) {
        return f;
    }
    // Pixel 0 has no colour in it, so its entry holds just the constant bits. The next three
    // entries are full red, green and blue alone, which shows where each channel sits.
    f.fixedBits = table[0];
    f.redShift = ChannelShift(table[0xF800], f.fixedBits);
    f.greenShift = ChannelShift(table[0x07E0], f.fixedBits);
    f.blueShift = ChannelShift(table[0x001F], f.fixedBits);
    // Two channels at the same place would mix in Widen, so equal shifts are refused along with
    // missing ones.
    if (f.redShift < 0 || f.greenShift < 0 || f.blueShift < 0 || f.redShift == f.greenShift ||
        f.redShift == f.blueShift || f.greenShift == f.blueShift) {
        return DirectFormat{};
    }
    // Three entries only suggest the layout. Comparing all of them turns away tables that alter
    // colours in between, such as a brightness curve, and those keep using the lookup.
    for (std::uint32_t v = 0; v < 65536; ++v) {
        if (Widen(v, f) != table[v]) {
            return DirectFormat{};
        }
    }
    f.valid = true;
    return f;
}

ScalePath BestScalePath() {
#if defined(TATTOO_SCALER_X86)
    // This is what the processor can run; ScaleInto still takes the plain path for a frame that
    // RowsApply turns down.
    return CpuHasAvx2() ? ScalePath::Avx2 : ScalePath::Sse2;
#else
    return ScalePath::Plain;
#endif
}

const char* ScalePathName(ScalePath path) {
    switch (path) {
    case ScalePath::Avx2:
        return "avx2";
    case ScalePath::Sse2:
        return "sse2";
    default:
        return "plain";
    }
}

void ScaleFrame(const std::uint16_t* frame, const std::uint32_t* table, std::uint32_t black,
                const ScaleTarget& target, const Letterbox& box, VisibleRect visible) {
    // Chosen on the first call and kept. The overload that takes a path lets a caller choose one
    // instead.
    static const ScalePath best = BestScalePath();
    ScaleFrame(best, frame, table, black, target, box, visible);
}

namespace {

// ScaleFrame, or with `before` ScaleFrameChanges; `changed` may be null for the former.
void ScaleInto(ScalePath path, const std::uint16_t* frame, const std::uint16_t* before,
               const std::uint32_t* table, std::uint32_t black, const ScaleTarget& target,
               const Letterbox& box, VisibleRect visible, ChangedAreas* changed) {
    // Nothing is drawn or reported for an absent or empty surface. The check also gives the clamps
    // in Scale a valid upper limit.
    if (target.pixels == nullptr || target.width <= 0 || target.height <= 0) {
        return;
    }
#if defined(TATTOO_SCALER_X86)
    // A caller may ask for AVX2 by name, and running it on a processor without it would stop the
    // program, so the request is lowered.
    if (path == ScalePath::Avx2 && !CpuHasAvx2()) {
        path = ScalePath::Sse2;
    }
    if (path != ScalePath::Plain && RowsApply(target, box, visible)) {
        const int s = box.scale;
        // The index table has room for 16 * 8 = 128 entries, hence the limit on the scale. Larger
        // scales convert with SSE2 and repeat each pixel, but still stream 32 bytes at a time if
        // AVX2 is present.
        if (path == ScalePath::Avx2 && target.direct.valid && s <= kMaxVectorScale) {
            alignas(32) std::int32_t spread[kMaxVectorScale * 8];
            for (int i = 0; i < s * 8; ++i) {
                // Output pixel i of a group shows input pixel i / s: at scale 3, outputs 6, 7 and
                // 8 all show pixel 2.
                spread[i] = i / s;
            }
            ScaleByRows(
                frame, before, black, target, box,
                [&](std::uint32_t* out, const std::uint16_t* src) {
                    WidenRowAvx2(out, src, target.direct, s, spread);
                },
                StreamRow256, changed);
        } else {
            if (target.direct.valid) {
                // Room for one converted picture row, reused for each row; RepeatRow then spreads
                // it into the row buffer.
                std::uint32_t converted[kPictureWidth];
                ScaleByRows(
                    frame, before, black, target, box,
                    [&](std::uint32_t* out, const std::uint16_t* src) {
                        ConvertRowSse2(converted, src, target.direct);
                        RepeatRow(out, converted, s);
                    },
                    path == ScalePath::Avx2 ? StreamRow256 : StreamRow128, changed);
            } else {
                // Without a valid direct format each colour is looked up, so any table works, at
                // the price of one memory read per picture pixel.
                ScaleByRows(
                    frame, before, black, target, box,
                    [&](std::uint32_t* out, const std::uint16_t* src) {
                        WidenRowFromTable(out, src, table, s);
                    },
                    path == ScalePath::Avx2 ? StreamRow256 : StreamRow128, changed);
            }
        }
        return;
    }
#else
    (void)path;
    (void)before;
#endif
    // The plain path ignores `before` and redraws the whole surface, even if the two pictures are
    // equal.
    switch (target.bytesPerPixel) {
    case 4:
        Scale<4>(frame, table, black, target, box, visible);
        break;
    case 3:
        Scale<3>(frame, table, black, target, box, visible);
        break;
    case 2:
        Scale<2>(frame, table, black, target, box, visible);
        break;
    default:
        return; // palette surfaces are not drawn into
    }
    if (changed != nullptr) {
        // Every row was rewritten, bars included, so the whole surface is reported. An unsupported
        // pixel size has returned before this and reports nothing.
        changed->Add(SurfaceArea{0, 0, target.width, target.height}, 0);
    }
}

} // namespace

void ScaleFrame(ScalePath path, const std::uint16_t* frame, const std::uint32_t* table,
                std::uint32_t black, const ScaleTarget& target, const Letterbox& box,
                VisibleRect visible) {
    // No previous picture means a full redraw, and no list means that nothing is reported.
    ScaleInto(path, frame, nullptr, table, black, target, box, visible, nullptr);
}

void ScaleFrameChanges(const std::uint16_t* frame, const std::uint16_t* before,
                       const std::uint32_t* table, std::uint32_t black, const ScaleTarget& target,
                       const Letterbox& box, VisibleRect visible,
                       std::vector<SurfaceArea>& changed) {
    // Takes the best path as ScaleFrame does. Where the row code applies, equal pictures leave the
    // list empty and the surface untouched.
    static const ScalePath best = BestScalePath();
    ScaleFrameChanges(best, frame, before, table, black, target, box, visible, changed);
}

void ScaleFrameChanges(ScalePath path, const std::uint16_t* frame, const std::uint16_t* before,
                       const std::uint32_t* table, std::uint32_t black, const ScaleTarget& target,
                       const Letterbox& box, VisibleRect visible,
                       std::vector<SurfaceArea>& changed) {
    ChangedAreas areas(changed);
    // A null `before` is accepted and gives a full redraw with one area for the whole surface,
    // which suits a first frame or a moved box.
    ScaleInto(path, frame, before, table, black, target, box, visible, &areas);
}

} // namespace port::kit
