#include "render/bts_text.h"

#include <QColor>
#include <QCoreApplication>
#include <QFont>
#include <QFontDatabase>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QString>
#include <QStringList>
#include <algorithm>
#include <array>
#include <atomic>
#include <cmath>
#include <mutex>
#include <vector>

#include "core/hex_address.h"

namespace {

// The built-in digits: 3 x 5 pixels, one row a byte, bit 2 the leftmost pixel.
constexpr int kDigitWidth = 3;
constexpr int kDigitHeight = 5;
constexpr std::array<std::array<uint8_t, kDigitHeight>, 16> kDigitRows = {{
    {7, 5, 5, 5, 7}, // 0
    {2, 6, 2, 2, 7}, // 1
    {7, 1, 7, 4, 7}, // 2
    {7, 1, 7, 1, 7}, // 3
    {5, 5, 7, 1, 1}, // 4
    {7, 4, 7, 1, 7}, // 5
    {7, 4, 7, 5, 7}, // 6
    {7, 1, 1, 1, 1}, // 7
    {7, 5, 7, 5, 7}, // 8
    {7, 5, 7, 1, 7}, // 9
    {2, 5, 7, 5, 5}, // A
    {6, 5, 6, 5, 6}, // B
    {3, 4, 4, 4, 3}, // C
    {6, 5, 5, 5, 6}, // D
    {7, 4, 7, 4, 7}, // E
    {7, 4, 7, 4, 4}, // F
}};

// The built-in digits grow one step for every 5 points.
int DigitScale(int pointSize) {
    return std::max(1, (pointSize + 2) / 5);
}

void PrintBuiltIn(Bitmap32& canvas, int x, int y, int pointSize, std::string_view text, uint32_t colour) {
    const int scale = DigitScale(pointSize);
    int left = x;
    for (char c : text) {
        const int digit = HexDigitValue(c);
        if (digit >= 0) {
            for (int row = 0; row < kDigitHeight; ++row)
                for (int column = 0; column < kDigitWidth; ++column) {
                    if (!(kDigitRows[static_cast<size_t>(digit)][static_cast<size_t>(row)] >>
                              (kDigitWidth - 1 - column) &
                          1))
                        continue;
                    for (int dy = 0; dy < scale; ++dy)
                        for (int dx = 0; dx < scale; ++dx)
                            canvas.SetPixel(left + column * scale + dx, y + row * scale + dy, colour);
                }
        }
        left += (kDigitWidth + 1) * scale;
    }
}

bool HasGuiApplication() {
    return qobject_cast<QGuiApplication*>(QCoreApplication::instance()) != nullptr;
}

// Points at the screen's 96 dots an inch, to whole pixels.
int PixelSizeOf(int pointSize) {
    return static_cast<int>(std::lround(pointSize * 96.0 / 72.0));
}

QFont TextFont(const std::string& face, int pointSize) {
    QFont font(QString::fromStdString(face));
    font.setPixelSize(std::max(1, PixelSizeOf(pointSize)));
    font.setBold(true);
    font.setStyleStrategy(QFont::NoAntialias);
    return font;
}

bool PrintsHexDigits(const QString& family) {
    const QFontMetrics metrics(QFont(family, 12));
    for (char c : std::string_view("0123456789ABCDEF"))
        if (!metrics.inFont(QChar(c))) return false;
    return true;
}

// "Verdana", else the system's general face, else a common sans-serif face, else any face
// that has the digits; empty when there is none.
std::string ChooseFace() {
    const QStringList families = QFontDatabase::families();
    if (families.isEmpty()) return {};
    QStringList candidates{
        QString::fromLatin1(kBtsTextFace), QFontDatabase::systemFont(QFontDatabase::GeneralFont).family(),
        QStringLiteral("DejaVu Sans"), QStringLiteral("Liberation Sans"), QStringLiteral("Noto Sans")};
    candidates.append(families);
    for (const QString& family : candidates)
        if (!family.isEmpty() && families.contains(family) && PrintsHexDigits(family))
            return family.toStdString();
    return {};
}

void PaintRuns(QImage& image, const QFont& font, const QString& string,
               std::span<const BtsTextPainter::TextRun> runs) {
    QPainter painter(&image);
    painter.setFont(font);
    const int ascent = QFontMetrics(font, &image).ascent();
    for (const BtsTextPainter::TextRun& run : runs) {
        painter.setPen(QColor::fromRgba(run.Colour));
        painter.drawText(QPoint(run.X, run.Y + ascent), string);
    }
}

// The two runs of a BTS byte, relative to the tile's top-left.
std::array<BtsTextPainter::TextRun, 2> BtsRuns(int x, int y) {
    return {{{x + 3, y + 2, kBtsTextShadow}, {x + 2, y + 1, kBtsTextColour}}};
}

constexpr int kMaxStampPointSize = 64;
constexpr int kByteCount = 256;

} // namespace

// A byte's stamp: Width x Height pixels at (Left, Top) from the tile's top-left. Unusable where
// the face prints blended pixels: that byte is printed in place.
struct BtsTextPainter::Stamp {
    bool Usable = false;
    int Left = 0;
    int Top = 0;
    int Width = 0;
    int Height = 0;
    // 0 where the text leaves the canvas alone, else the opaque pixel it prints.
    std::vector<uint32_t> Pixels;

    // Keeps the touched part of `box`, whose (0, 0) lies at (originX, originY) from the tile.
    static Stamp Of(const std::vector<uint32_t>& box, int width, int height, int originX, int originY) {
        int left = width, right = -1, top = height, bottom = -1;
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x)
                if (box[static_cast<size_t>(y * width + x)] != 0) {
                    left = std::min(left, x);
                    right = std::max(right, x);
                    top = std::min(top, y);
                    bottom = std::max(bottom, y);
                }
        Stamp stamp;
        stamp.Usable = true;
        if (right < 0) return stamp;
        stamp.Left = left - originX;
        stamp.Top = top - originY;
        stamp.Width = right - left + 1;
        stamp.Height = bottom - top + 1;
        for (int y = top; y <= bottom; ++y)
            stamp.Pixels.insert(stamp.Pixels.end(), box.begin() + y * width + left,
                                box.begin() + y * width + right + 1);
        return stamp;
    }

    void Draw(Bitmap32& canvas, int x, int y) const {
        const int left = x + Left;
        const int top = y + Top;
        const int firstColumn = std::max(0, -left);
        const int endColumn = std::min(Width, canvas.Width() - left);
        const int firstRow = std::max(0, -top);
        const int endRow = std::min(Height, canvas.Height() - top);
        for (int r = firstRow; r < endRow; ++r) {
            const uint32_t* source = Pixels.data() + static_cast<size_t>(r * Width);
            uint32_t* target = canvas.Row(top + r) + left;
            for (int c = firstColumn; c < endColumn; ++c) {
                const uint32_t mask = OpaqueMask(source[c]);
                target[c] = (source[c] & mask) | (target[c] & ~mask);
            }
        }
    }
};

// The stamps of one point size and face: each byte's is made when that byte is first drawn (a
// room shows a handful of the 256), and never changed once published.
struct BtsTextPainter::StampTable {
    std::array<std::atomic<const Stamp*>, kByteCount> Bytes{};
    std::array<std::unique_ptr<const Stamp>, kByteCount> Made;
    std::atomic<int> Count{0};
};

// One table a point size and face, made on first use and kept while any copy of the painter
// lives.
struct BtsTextPainter::StampCache {
    std::mutex Building;
    std::array<std::atomic<StampTable*>, kMaxStampPointSize + 1> Installed{};
    std::array<std::atomic<StampTable*>, kMaxStampPointSize + 1> BuiltIn{};
    std::vector<std::unique_ptr<StampTable>> Tables;
};

int BtsTextPointSize(int tileSize) {
    return tileSize / 2 - 1;
}

BtsTextPainter::BtsTextPainter(Face face) : stamps_(std::make_shared<StampCache>()) {
    if (face == Face::BuiltInDigits || !HasGuiApplication()) return;
    faceName_ = ChooseFace();
    builtIn_ = faceName_.empty();
}

void BtsTextPainter::PrintRuns(Bitmap32& canvas, int pointSize, std::string_view text,
                               std::span<const TextRun> runs) const {
    if (pointSize <= 0 || text.empty() || canvas.Empty()) return;
    if (builtIn_ || !HasGuiApplication()) {
        for (const TextRun& run : runs)
            PrintBuiltIn(canvas, run.X, run.Y, pointSize, text, run.Colour);
        return;
    }
    // The painter draws straight into the bitmap's pixels.
    QImage image(reinterpret_cast<uchar*>(canvas.Pixels().data()), canvas.Width(), canvas.Height(),
                 static_cast<qsizetype>(canvas.Width()) * 4, QImage::Format_ARGB32_Premultiplied);
    PaintRuns(image, TextFont(faceName_, pointSize),
              QString::fromLatin1(text.data(), static_cast<qsizetype>(text.size())), runs);
}

BtsTextPainter::Stamp BtsTextPainter::BuildStamp(int pointSize, bool builtIn, uint8_t bts) const {
    const std::string text = HexPad(bts, 2);
    if (builtIn) {
        // The digits reach at most 8 steps right and 5 down of the runs' corners.
        const int scale = DigitScale(pointSize);
        Bitmap32 box(4 + 8 * scale, 3 + 5 * scale, 0);
        for (const TextRun& run : BtsRuns(0, 0))
            PrintBuiltIn(box, run.X, run.Y, pointSize, text, run.Colour);
        return Stamp::Of(box.Pixels(), box.Width(), box.Height(), 0, 0);
    }
    // Printed twice over backgrounds that differ in every channel: a pixel the text leaves alone
    // keeps its background, one it prints is the same in both. Anything else (a blended pixel),
    // or a pixel on the box's edge (the box may have cut the text), leaves the stamp unusable
    // and the byte is printed in place instead.
    constexpr uint32_t kFirstBackground = 0xFF204060;
    constexpr uint32_t kSecondBackground = 0xFFC0A080;
    const int pixels = std::max(1, PixelSizeOf(pointSize));
    const int margin = pixels + 4;
    const int width = 2 * margin + 3 * pixels;
    const int height = 2 * margin + 2 * pixels;
    const QFont font = TextFont(faceName_, pointSize);
    QImage first(width, height, QImage::Format_ARGB32_Premultiplied);
    QImage second(width, height, QImage::Format_ARGB32_Premultiplied);
    std::vector<uint32_t> box(static_cast<size_t>(width) * static_cast<size_t>(height));
    const QString string = QString::fromStdString(text);
    first.fill(kFirstBackground);
    second.fill(kSecondBackground);
    PaintRuns(first, font, string, BtsRuns(margin, margin));
    PaintRuns(second, font, string, BtsRuns(margin, margin));
    for (int y = 0; y < height; ++y) {
        const auto* a = reinterpret_cast<const uint32_t*>(first.constScanLine(y));
        const auto* b = reinterpret_cast<const uint32_t*>(second.constScanLine(y));
        for (int x = 0; x < width; ++x) {
            uint32_t& out = box[static_cast<size_t>(y * width + x)];
            if (a[x] == kFirstBackground && b[x] == kSecondBackground) {
                out = 0;
                continue;
            }
            const bool edge = x == 0 || y == 0 || x == width - 1 || y == height - 1;
            if (a[x] != b[x] || (a[x] >> 24) != 0xFF || edge) return Stamp{};
            out = a[x];
        }
    }
    return Stamp::Of(box, width, height, margin, margin);
}

BtsTextPainter::StampTable* BtsTextPainter::Stamps(int pointSize, bool builtIn) const {
    if (!stamps_ || pointSize <= 0 || pointSize > kMaxStampPointSize) return nullptr;
    auto& slot = (builtIn ? stamps_->BuiltIn : stamps_->Installed)[static_cast<size_t>(pointSize)];
    StampTable* table = slot.load(std::memory_order_acquire);
    if (!table) {
        const std::lock_guard lock(stamps_->Building);
        table = slot.load(std::memory_order_relaxed);
        if (!table) {
            stamps_->Tables.push_back(std::make_unique<StampTable>());
            table = stamps_->Tables.back().get();
            slot.store(table, std::memory_order_release);
        }
    }
    return table;
}

const BtsTextPainter::Stamp* BtsTextPainter::StampOf(int tileSize, uint8_t bts) const {
    const int pointSize = BtsTextPointSize(tileSize);
    const bool builtIn = builtIn_ || !HasGuiApplication();
    StampTable* table = Stamps(pointSize, builtIn);
    if (!table) return nullptr;
    std::atomic<const Stamp*>& slot = table->Bytes[bts];
    const Stamp* stamp = slot.load(std::memory_order_acquire);
    if (!stamp) {
        const std::lock_guard lock(stamps_->Building);
        stamp = slot.load(std::memory_order_relaxed);
        if (!stamp) {
            table->Made[bts] = std::make_unique<const Stamp>(BuildStamp(pointSize, builtIn, bts));
            stamp = table->Made[bts].get();
            table->Count.fetch_add(1, std::memory_order_relaxed);
            slot.store(stamp, std::memory_order_release);
        }
    }
    return stamp->Usable ? stamp : nullptr;
}

void BtsTextPainter::DrawBtsText(Bitmap32& canvas, int x, int y, int tileSize, uint8_t bts) const {
    const int pointSize = BtsTextPointSize(tileSize);
    if (pointSize <= 0 || canvas.Empty()) return;
    if (const Stamp* stamp = StampOf(tileSize, bts)) {
        stamp->Draw(canvas, x, y);
        return;
    }
    PrintRuns(canvas, pointSize, HexPad(bts, 2), BtsRuns(x, y));
}

bool BtsTextPainter::DrawsBtsTextFromStamp(int tileSize, uint8_t bts) const {
    return StampOf(tileSize, bts) != nullptr;
}

int BtsTextPainter::StampsMade(int tileSize) const {
    const StampTable* table = Stamps(BtsTextPointSize(tileSize), builtIn_ || !HasGuiApplication());
    return table ? table->Count.load(std::memory_order_relaxed) : 0;
}
